/*
 * Reads the program's compiled data files from memory into the engine: configuration, error texts,
 * command list, variable table, script list, declarations and the scripts themselves. Counts and
 * sizes are checked against limits or the bytes left before tables are sized by them, and failures
 * are reported with the file's name or a specific error. The script list must be read before a
 * script is installed, and the variable table and declarations before variables are initialised.
 * Labels should be loaded before scripts too, since installing a script resolves its constant
 * labels, and labels not found then are looked up at run time.
 */
#include "script/script_files.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "common/byte_reader.h"
#include "core/errors.h"
#include "script/evaluator.h"
#include "script/labels.h"
#include "script/system_variables.h"
#include "script/task.h"
#include "script/variables.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrNoMemory = 100010;
constexpr int32_t kErrUnreadable = 104010;
constexpr int32_t kErrVersion = 105000;
constexpr int32_t kErrVariableBeyondTable = 900070;
constexpr int32_t kErrCaptionTooLong = 901000;
constexpr int32_t kErrBadScreen = 901020;
constexpr int32_t kErrScriptNumber = 901030;

constexpr uint8_t kCommandGoto = 28;
constexpr uint8_t kCommandCall = 29;

// A file that is cut short or contradicts itself: named, so the author knows which to rebuild.
int unreadable(Engine& engine, std::string_view name) {
  report(engine, kErrUnreadable, 1, {name});
  return -1;
}

int no_memory(Engine& engine) {
  report(engine, kErrNoMemory, 1);
  return -1;
}

// A text and its terminating NUL; fails the reader when the NUL is missing.
std::string read_terminated(ByteReader& r) {
  const uint8_t* start = r.current();
  size_t n = 0;
  while (n < r.remaining() && start[n] != 0) {
    n++;
  }
  std::span<const uint8_t> text = r.view(n);
  // With no NUL in the data, n equals remaining() and nothing is left to skip, which is what fails
  // the reader.
  r.skip(1);
  return std::string(text.begin(), text.end());
}

// Runs a loader body that may throw std::bad_alloc while it fills its tables.
template <typename Body>
int guarded(Engine& engine, Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return no_memory(engine);
  }
}

// Zero stands for the desktop only when both sizes are zero: 0 by 480 is refused, while 640 by 16
// is accepted.
bool screen_size_valid(int32_t width, int32_t height) {
  if (width == 0 && height == 0) {
    return true;  // the desktop size
  }
  return width >= 128 && width <= 2048 && height >= 16 && height <= 2048;
}

int parse_declaration(ByteReader& r, size_t base, Declaration& d) {
  d.scope = r.u8();
  d.script_number = r.u16();
  d.variable = r.u16();
  d.type = r.u8();
  d.dimension_count = r.u8();
  // Must come before the loop, which writes into an array of fixed size.
  if (d.dimension_count > kDimensionLimit) {
    return -1;
  }
  for (int k = 0; k < d.dimension_count; k++) {
    d.dimension_sizes[static_cast<size_t>(k)] = r.i32();
  }
  if (d.type == 1) {
    d.initial_integer = r.i64();
  } else if (d.type == 2) {
    d.initial_real = r.f64();
  } else if (d.type == 3) {
    d.text_length = r.u16();
    // The initial text stays in the file's bytes as an expression; only its place is kept. The
    // offset is taken before the skip, and apply_declaration uses it to index the declaration
    // buffer.
    d.text_offset = base + r.offset();
    r.skip(d.text_length);
  }
  return r.ok() ? 0 : -1;
}

int apply_declaration(Engine& engine, const Declaration& d) {
  // The pointer is used unchecked below, because initialise_variables has already refused numbers
  // outside the table.
  Variable* v = find_variable(engine, d.variable);
  std::vector<int64_t> sizes(d.dimension_sizes.begin(),
                             d.dimension_sizes.begin() + d.dimension_count);
  switch (d.type) {
    case kTypeInteger: return create_integer_storage(engine, *v, sizes, d.initial_integer);
    case kTypeReal: return create_real_storage(engine, *v, sizes, d.initial_real);
    case kTypeText: {
      std::span<const uint8_t> expression(engine.script->declarations.buffer);
      std::string text;
      // The expression is evaluated each time the storage is created, not once when the
      // declarations are read.
      text_expression(engine, expression.subspan(d.text_offset, d.text_length), text);
      return create_text_storage(engine, *v, sizes, text);
    }
    default:
      // A type without an initial value: the record takes the type and shape, with no elements.
      *v = Variable{};
      v->type = d.type;
      v->dimension_count = d.dimension_count;
      v->dimension_sizes = d.dimension_sizes;
      return 0;
  }
}

std::span<const uint8_t> record_expression(const Script& script, const uint8_t* record) {
  uint32_t offset = load_le32(record + kArgumentOffsetField);
  uint32_t length = load_le32(record + kArgumentLengthField);
  // The sum is made in 64 bits, since a large offset plus a length could wrap in 32 and pass the
  // test. A record that points outside the area gives an empty expression.
  if (static_cast<uint64_t>(offset) + length > script.expressions.size()) {
    return {};
  }
  return std::span<const uint8_t>(script.expressions).subspan(offset, length);
}

// The label a constant text expression names, or -1 when it is not constant or names none.
int32_t constant_label(Engine& engine, std::span<const uint8_t> expression) {
  std::string name;
  text_expression(engine, expression, name);
  const EvaluatorState& ev = engine.script->evaluator;
  // The flags tell how the evaluation just above went, so they are read before anything else is
  // evaluated.
  if (ev.non_constant || ev.failed || !engine.script->labels.loaded) {
    return -1;
  }
  return find_label(engine.script->labels, name);
}

// GOTO and CALL with a constant label get its index now, so they need no lookup when they run.
void resolve_constant_labels(Engine& engine, Script& script) {
  EvaluatorState& ev = engine.script->evaluator;
  // Stays on for the whole pass and is switched off at the end, so that expressions evaluated
  // later are not treated as constant checks.
  ev.constant_check = true;
  for (int32_t i = 0; i < script.command_count; i++) {
    uint8_t number = script.command_number(i);
    uint8_t count = script.argument_count(i);
    // read_script has made sure that each command's records lie inside the argument area, so the
    // pointer needs no check here.
    uint8_t* record = script.arguments.data() + script.first_argument[static_cast<size_t>(i)];
    if (number == kCommandGoto && count > 0) {
      int32_t label = constant_label(engine, record_expression(script, record));
      if (label >= 0) {
        // The index replaces the expression length, and the added base lets command_goto tell the
        // two apart. A label that is not constant or not found keeps its length and is looked up
        // by text when the jump runs.
        store_le32(record + kArgumentLengthField, static_cast<uint32_t>(label + kResolvedLabelBase));
      }
    } else if (number == kCommandCall) {
      for (uint8_t j = 0; j < count; j++, record += kArgumentRecordSize) {
        // Id 0 is the label of a call; the other ids are parameters and stay as they are.
        if (record[kArgumentIdField] != 0) {
          continue;
        }
        // Cleared first, because command_call takes 0 as unresolved and would read any other
        // leftover as a label index.
        store_le16(record + kArgumentSelectorField, 0);
        int32_t label = constant_label(engine, record_expression(script, record));
        // The field has 16 bits, so a label beyond 65535 stays unresolved and is found by its text
        // at run time.
        if (label >= 0 && label <= 0xFFFF) {
          store_le16(record + kArgumentSelectorField, static_cast<uint16_t>(label));
        }
      }
    }
  }
  ev.constant_check = false;
}

// Header, areas and argument index of a compiled script; false when the file does not hold
// what its header says.
bool read_script(std::span<const uint8_t> bytes, Script& script) {
  ByteReader r(bytes);
  r.seek(kScriptCommandCountOffset);
  int32_t count = r.i32();
  int64_t sizes[4];
  for (int64_t& size : sizes) {
    size = r.i32();
  }
  // A command takes 4 bytes, and so does its line number. For 10 commands the first area must be
  // exactly 40 bytes and the last at least 40.
  if (!r.ok() || count < 0 || sizes[0] != 4 * static_cast<int64_t>(count) ||
      sizes[3] < 4 * static_cast<int64_t>(count)) {
    return false;
  }
  // Negative sizes are refused before the sum below, where one could offset another. The sizes are
  // 32-bit values held in 64 bits, so the sum cannot overflow.
  for (int64_t size : sizes) {
    if (size < 0) {
      return false;
    }
  }
  if (!r.seek(kScriptAreasOffset) ||
      static_cast<uint64_t>(sizes[0] + sizes[1] + sizes[2] + sizes[3]) > r.remaining()) {
    return false;
  }
  std::vector<uint8_t>* areas[4] = {&script.commands, &script.arguments, &script.expressions,
                                    nullptr};
  std::vector<uint8_t> lines;
  // The fourth area goes into a local buffer, because the script keeps line numbers as integers
  // rather than as raw bytes.
  areas[3] = &lines;
  for (int a = 0; a < 4; a++) {
    std::span<const uint8_t> area = r.view(static_cast<size_t>(sizes[a]));
    areas[a]->assign(area.begin(), area.end());
    // Has to run before the areas are used: the loop below reads argument counts and line numbers
    // from the processed bytes.
    scramble_area(*areas[a]);
  }
  script.command_count = count;
  script.lines.resize(static_cast<size_t>(count));
  script.first_argument.resize(static_cast<size_t>(count));
  uint64_t offset = 0;
  for (int32_t i = 0; i < count; i++) {
    script.lines[static_cast<size_t>(i)] = static_cast<int32_t>(load_le32(&lines[4 * static_cast<size_t>(i)]));
    // Arguments lie one command after another, so a command's start is the sum of the counts
    // before it. Commands with 2, 0 and 1 arguments start at records 0, 2 and 2.
    script.first_argument[static_cast<size_t>(i)] = static_cast<uint32_t>(offset);
    offset += kArgumentRecordSize * script.argument_count(i);
    // Tested after each command is added, so no start or record run of an accepted script reaches
    // past the argument area.
    if (offset > script.arguments.size()) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The number is padded to five digits: 7 gives mvbin\mvt00007.mbn.
std::string script_file_name(int32_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "mvbin\\mvt%05d.mbn", number);
  return name;
}

int parse_configuration(Engine& engine, std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  r.seek(kConfigScreenWidthOffset);
  ScriptConfig c;
  c.screen_width = r.i32();
  c.screen_height = r.i32();
  c.initial_show = static_cast<uint8_t>(r.i32());
  uint8_t image_order[8] = {};
  uint8_t sound_order[4] = {};
  // Both order fields are read at full width to keep the reader in step with the file, and then
  // their leading entries are copied.
  r.bytes(image_order, sizeof image_order);
  r.bytes(sound_order, sizeof sound_order);
  std::copy_n(image_order, kConfigImageOrderCount, c.image_extension_order.begin());
  std::copy_n(sound_order, kConfigSoundOrderCount, c.sound_extension_order.begin());
  c.tick_thread = r.i32();
  c.debug_corner_escape = static_cast<uint8_t>(r.i32());
  c.sound_requested = static_cast<uint8_t>(r.i32());
  c.resizable_frame = static_cast<uint8_t>(r.i32());
  c.window_placement = static_cast<uint8_t>(r.i32());
  r.seek(kConfigCaptionLengthOffset);
  uint16_t caption_length = r.u16();
  std::span<const uint8_t> caption = r.view(caption_length);
  // One check covers the reads above; nothing has reached the engine yet, so a short file leaves
  // the earlier configuration in place.
  if (!r.ok()) {
    return unreadable(engine, kConfigurationFileName);
  }
  if (!screen_size_valid(c.screen_width, c.screen_height)) {
    report(engine, kErrBadScreen, 1);
    return -1;
  }
  if (caption.size() > kConfigCaptionLimit) {
    report(engine, kErrCaptionTooLong, 1);
    return -1;
  }
  // An empty caption becomes a single space.
  c.caption = caption.empty() ? std::string(" ") : std::string(caption.begin(), caption.end());
  if (c.tick_thread != 0 && c.tick_thread != 1) {
    report(engine, kErrBadScreen, 1);
    return -1;
  }
  c.loaded = true;
  engine.script->config = std::move(c);
  // Reads the stored configuration, since c has been moved from.
  engine.errors.debug_mode = debug_enabled(engine.script->config);
  record_start_time(engine);
  return 0;
}

int parse_error_texts(Engine& engine, std::span<const uint8_t> bytes) {
  return guarded(engine, [&] {
    ByteReader r(bytes);
    r.seek(8);
    int32_t count = r.i32();
    r.seek(kErrorTextEntriesOffset);
    if (!r.ok() || count < 0 || count > kErrorTextLimit) {
      return unreadable(engine, kErrorTextFileName);
    }
    std::vector<ErrorText> table(static_cast<size_t>(count));
    for (ErrorText& entry : table) {
      entry.code = r.i32();
      entry.text = read_terminated(r);
    }
    // Checked once after the loop. Reads past the end cost little, as the count is limited and the
    // table is dropped on failure.
    if (!r.ok()) {
      return unreadable(engine, kErrorTextFileName);
    }
    engine.errors.table = std::move(table);
    return 0;
  });
}

int parse_command_list(Engine& engine, std::span<const uint8_t> bytes) {
  return guarded(engine, [&] {
    ByteReader r(bytes);
    r.seek(8);
    int32_t count = r.i32();
    r.seek(kCommandEntriesOffset);
    // Each entry holds at least a name terminator and an argument count.
    if (!r.ok() || count < 0 || count > kCommandNumberLimit ||
        static_cast<size_t>(count) > r.remaining() / 2) {
      return unreadable(engine, kCommandListFileName);
    }
    CommandList list;
    list.commands.resize(static_cast<size_t>(count));
    for (CommandInfo& command : list.commands) {
      command.name = read_terminated(r);
      uint8_t arguments = r.u8();
      // Checked before the argument table is sized by it.
      if (arguments > kArgumentIdLimit) {
        return unreadable(engine, kCommandListFileName);
      }
      command.arguments.resize(arguments);
      for (ArgumentInfo& argument : command.arguments) {
        argument.name = read_terminated(r);
        argument.value_kind = r.u8();
        argument.check_kind = r.u8();
      }
      if (!r.ok()) {
        return unreadable(engine, kCommandListFileName);
      }
    }
    // These texts and the byte table follow the last command without a position of their own, so
    // every entry before them must be read in full.
    for (std::string& text : list.errno_texts) {
      text = read_terminated(r);
    }
    r.bytes(list.byte_table.data(), list.byte_table.size());
    if (!r.ok()) {
      return unreadable(engine, kCommandListFileName);
    }
    list.loaded = true;
    engine.script->command_list = std::move(list);
    return 0;
  });
}

int parse_variable_table(Engine& engine, std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  r.seek(kVersionOffset);
  int32_t version = r.i32();
  int32_t highest = r.i32();
  int32_t data_count = r.i32();
  if (!r.ok()) {
    return unreadable(engine, kVariableTableFileName);
  }
  if (version != kScriptDataVersion) {
    report(engine, kErrVersion, 1);
    return -1;
  }
  if (highest < 0 || highest > kHighestVariableLimit) {
    return unreadable(engine, kVariableTableFileName);
  }
  return guarded(engine, [&] {
    // The highest number is itself valid, hence one more record: 99 makes 100, numbered 0 to 99.
    // Earlier variables and their values are replaced.
    engine.script->variables.assign(static_cast<size_t>(highest) + 1, Variable{});
    engine.script->script_data_count = data_count;
    return 0;
  });
}

int parse_script_list(Engine& engine, std::span<const uint8_t> bytes) {
  return guarded(engine, [&] {
    ByteReader r(bytes);
    r.seek(8);
    int32_t count = r.i32();
    constexpr size_t kSmallestEntry = 4 + 4 + kScriptListEntryTrailer;
    if (!r.ok() || count < 0 || count > kScriptCountLimit ||
        static_cast<size_t>(count) > r.remaining() / kSmallestEntry) {
      return unreadable(engine, kScriptListFileName);
    }
    ScriptList list;
    list.source_names.resize(static_cast<size_t>(count));
    // The slots start empty and are filled by install_script. Reading the list again therefore
    // drops the scripts installed so far.
    list.scripts.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; i++) {
      int32_t number = r.i32();
      int32_t length = r.i32();
      if (!r.ok() || length < 0) {
        return unreadable(engine, kScriptListFileName);
      }
      std::span<const uint8_t> name = r.view(static_cast<size_t>(length));
      r.skip(kScriptListEntryTrailer);
      if (!r.ok()) {
        return unreadable(engine, kScriptListFileName);
      }
      if (number < 0 || number >= count) {
        report(engine, kErrScriptNumber, 1);
        return -1;
      }
      // Entries may come in any order, because the number and not the position picks the slot. If
      // a number comes twice, the later name stays.
      list.source_names[static_cast<size_t>(number)].assign(name.begin(), name.end());
    }
    list.loaded = true;
    engine.script->script_list = std::move(list);
    // Set once the source names are in place, since the function looks up the current task's file
    // among them.
    engine.errors.current_location = current_script_location;
    return 0;
  });
}

int parse_declarations(Engine& engine, std::span<const uint8_t> bytes) {
  return guarded(engine, [&] {
    ByteReader r(bytes);
    r.seek(8);
    uint16_t count = r.u16();
    constexpr size_t kSmallestDeclaration = 7;
    if (!r.ok() || count > r.remaining() / kSmallestDeclaration) {
      return unreadable(engine, kDeclarationFileName);
    }
    DeclarationTable table;
    table.declarations.resize(count);
    for (Declaration& d : table.declarations) {
      // The base is 0 because the buffer below is a copy of the whole file, so reader offsets fit
      // it directly.
      if (parse_declaration(r, 0, d) != 0) {
        return unreadable(engine, kDeclarationFileName);
      }
    }
    table.buffer.assign(bytes.begin(), bytes.end());
    engine.script->declarations = std::move(table);
    return 0;
  });
}

int initialise_variables(Engine& engine, int32_t scope) {
  for (const Declaration& d : engine.script->declarations.declarations) {
    // Checked before the scope test, so a declaration that does not apply now can still stop the
    // run if its number is outside the table.
    if (find_variable(engine, d.variable) == nullptr) {
      report(engine, kErrVariableBeyondTable, 1);
      return -1;
    }
    // Scope -1 picks the globals, and a script number picks that script's locals.
    bool applies = (scope == -1 && d.scope == kScopeGlobal) ||
                   (scope >= 0 && d.scope == kScopeLocal && d.script_number == scope);
    if (applies && apply_declaration(engine, d) != 0) {
      return -1;
    }
  }
  return 0;
}

// Tells three cases apart: -1 after reporting a bad number, 0 for a slot still empty, 1 for a
// script already installed.
int script_slot(Engine& engine, int32_t number) {
  const ScriptList& list = engine.script->script_list;
  if (number < 0 || static_cast<size_t>(number) >= list.scripts.size()) {
    report(engine, kErrScriptNumber, 1);
    return -1;
  }
  return list.scripts[static_cast<size_t>(number)] != nullptr ? 1 : 0;
}

int install_script(Engine& engine, int32_t number, std::span<const uint8_t> bytes) {
  if (int slot = script_slot(engine, number); slot != 0) {
    // A script already installed counts as success, so its variables are not initialised a second
    // time. A bad number has been reported and becomes 0, the failure value here.
    return slot == 1 ? 1 : 0;
  }
  ScriptList& list = engine.script->script_list;
  std::unique_ptr<Script> script;
  try {
    script = std::make_unique<Script>();
    if (!read_script(bytes, *script)) {
      unreadable(engine, script_file_name(number));
      return 0;
    }
  } catch (const std::bad_alloc&) {
    no_memory(engine);
    return 0;
  }
  resolve_constant_labels(engine, *script);
  // Runs before the script takes its slot, so a failure leaves the slot empty, the script is freed
  // and a later call can try again.
  if (initialise_variables(engine, number) != 0) {
    return 0;
  }
  list.scripts[static_cast<size_t>(number)] = std::move(script);
  return 1;
}

bool current_script_location(const Engine& engine, std::string& file, int32_t& line) {
  const ScriptState& s = *engine.script;
  const TaskRecord* task = s.current_task;
  // Without a script list or a current task there is no place to name, and the outputs are left
  // untouched.
  if (!s.script_list.loaded || task == nullptr ||
      task->script_number >= s.script_list.source_names.size()) {
    return false;
  }
  file = s.script_list.source_names[task->script_number];
  line = task->script != nullptr ? task->script->line_of(s.current_command_index) : 0;
  return true;
}

}  // namespace mv
