/*
 * Connects the numbered system variables that scripts read and write to the live input and window
 * state. The installer puts reader and writer functions into the script system's hook table, one
 * slot per variable number. One function can serve a whole range: it receives the number again on
 * each access and works out the field, window or key from it. No values are kept here, so a read
 * sees what the last poll, update or script write left.
 */
#include "ui/input_variables.h"

#include <string>
#include <vector>

#include "core/engine.h"
#include "ui/ui_state.h"
#include "script/script_state.h"

namespace mv {

namespace {

bool in_range(int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; }

// Cursor auto-hide is the default branch, so this relies on the installer hooking only the three
// switch numbers to it.
uint8_t* input_switch(Engine& engine, int32_t number) {
  InputState& in = engine.ui->input;
  switch (number) {
    case kVarMouseInput:
      return &in.mouse_input;
    case kVarKeyboardInput:
      return &in.keyboard_input;
    default:
      return &in.cursor.auto_hide;
  }
}

int64_t* request_of(Engine& engine, int32_t number) {
  WindowState& ws = engine.ui->windows;
  switch (number) {
    case kVarLastMenuCommand:
      return &ws.last_menu_command;
    case kVarLastKey:
      return &ws.last_key;
    case kVarMouseButtons:
      return &ws.mouse_buttons;
    case kVarCloseRequested:
      return &ws.close_requested;
    case kVarMinimiseRequested:
      return &ws.minimise_requested;
    default:
      return &ws.maximise_requested;
  }
}

int64_t read_switch(Engine& engine, int32_t number, int64_t) {
  return *input_switch(engine, number);
}

// Any nonzero value is stored as 1, so a script that writes -3 reads back 1.
void write_switch(Engine& engine, int32_t number, int64_t, int64_t value) {
  *input_switch(engine, number) = value != 0 ? 1 : 0;
}

int64_t read_request(Engine& engine, int32_t number, int64_t) {
  return *request_of(engine, number);
}

void write_request(Engine& engine, int32_t number, int64_t, int64_t value) {
  *request_of(engine, number) = value;
}

// One reader serves both coordinates: 79 is below 81 and gives x of record 2, 82 gives y of record
// 1.
int64_t read_mouse(Engine& engine, int32_t number, int64_t) {
  bool x = number < kVarMouseY;
  const WindowRecord& r =
      engine.ui->windows.records[static_cast<size_t>(number - (x ? kVarMouseX : kVarMouseY))];
  return x ? r.mouse_x : r.mouse_y;
}

int64_t read_joysticks(Engine& engine, int32_t, int64_t) { return engine.ui->input.joystick_count; }

// Covers the whole key table, so the wheel and mouse-movement entries can be read too. An element
// outside 0 to 255 reads as 0.
int64_t read_key_hold(Engine& engine, int32_t, int64_t k) {
  return in_range(k, 0, kKeyTableSize - 1) ? engine.ui->input.keys[static_cast<size_t>(k)].hold : 0;
}

KeyEntry* key_of_number(Engine& engine, int64_t key_number) {
  int64_t code = key_number_code(key_number);
  return code >= 0 ? &engine.ui->input.keys[static_cast<size_t>(code)] : nullptr;
}

int64_t read_number_hold(Engine& engine, int32_t number, int64_t) {
  return key_number_hold(engine.ui->input, number - kVarKeyNumberHold);
}

// Only the counter changes, not the up or down state. The next update counts on from it: 10
// becomes 11 if the key stays down, 9 if it stays up.
void write_number_hold(Engine& engine, int32_t number, int64_t, int64_t value) {
  if (KeyEntry* key = key_of_number(engine, number - kVarKeyNumberHold)) {
    key->hold = value;
  }
}

int64_t read_number_presses(Engine& engine, int32_t number, int64_t) {
  return key_number_presses(engine.ui->input, number - kVarKeyNumberPresses);
}

void write_number_presses(Engine& engine, int32_t number, int64_t, int64_t value) {
  if (KeyEntry* key = key_of_number(engine, number - kVarKeyNumberPresses)) {
    key->presses = value;
  }
}

int64_t read_number_code(Engine&, int32_t number, int64_t) {
  return key_number_code(number - kVarKeyNumberCode);
}

int64_t read_dropped_count(Engine& engine, int32_t, int64_t) {
  return static_cast<int64_t>(engine.ui->windows.dropped_files.size());
}

// The list can only shrink. With five names, 2 keeps the first two, while 7 or -1 changes nothing.
void write_dropped_count(Engine& engine, int32_t, int64_t, int64_t value) {
  std::vector<std::string>& list = engine.ui->windows.dropped_files;
  if (value >= 0 && static_cast<uint64_t>(value) < list.size()) {
    list.resize(static_cast<size_t>(value));
  }
}

void set(Engine& engine, int number, SystemNumberReader read, SystemNumberWriter write = nullptr) {
  SystemVariableHook& hook = engine.script->system.hooks[static_cast<size_t>(number)];
  hook.read_number = read;
  hook.write_number = write;
}

}  // namespace

void install_input_variables(Engine& engine) {
  for (int n : {kVarMouseInput, kVarKeyboardInput, kVarCursorAutoHide}) {
    set(engine, n, read_switch, write_switch);
  }
  for (int n : {kVarLastMenuCommand, kVarLastKey, kVarMouseButtons, kVarCloseRequested,
                kVarMinimiseRequested, kVarMaximiseRequested}) {
    set(engine, n, read_request, write_request);
  }
  // With four records x takes 77 to 80 and y 81 to 84; more records would make the two ranges
  // overlap.
  for (int i = 0; i < kWindowRecordCount; i++) {
    set(engine, kVarMouseX + i, read_mouse);
    set(engine, kVarMouseY + i, read_mouse);
  }
  set(engine, kVarJoystickCount, read_joysticks);
  set(engine, kVarKeyHold, read_key_hold);
  // Each key number gets three slots; number 65 has its hold counter at 154, its press count at
  // 288 and its code at 422.
  for (int n = 0; n < kKeyNumberCount; n++) {
    set(engine, kVarKeyNumberHold + n, read_number_hold, write_number_hold);
    set(engine, kVarKeyNumberPresses + n, read_number_presses, write_number_presses);
    set(engine, kVarKeyNumberCode + n, read_number_code);
  }
  set(engine, kVarDroppedFileCount, read_dropped_count, write_dropped_count);
}

}  // namespace mv
