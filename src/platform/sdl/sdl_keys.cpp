/*
 * Translates SDL scancodes, which name key positions, into the one-byte virtual key codes the
 * engine uses. build_key_map starts from a fixed table and lets the current keyboard layout
 * replace some of the codes. The resulting map serves both event_key_code, for single key events,
 * and fill_key_state, for a snapshot of all 256 codes, so the two agree on which code a key has.
 * Code 0 means that a key has none.
 */
#include "platform/sdl/sdl_keys.h"

#include "platform/virtual_keys.h"

namespace mv::platform {

namespace {

// clang-format off
constexpr ScancodeKey kTable[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_TAB, 0x09},
    {SDL_SCANCODE_RETURN, 0x0D},    {SDL_SCANCODE_KP_ENTER, 0x0D},
    {SDL_SCANCODE_PAUSE, 0x13},     {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_INTERNATIONAL4, 0x1C},  // henkan (convert)
    {SDL_SCANCODE_INTERNATIONAL5, 0x1D},  // muhenkan (non-convert)
    {SDL_SCANCODE_ESCAPE, 0x1B},    {SDL_SCANCODE_SPACE, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},    {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_END, 0x23},       {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},      {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27},     {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C}, {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},    {SDL_SCANCODE_HELP, 0x2F},
    {SDL_SCANCODE_0, 0x30}, {SDL_SCANCODE_1, 0x31}, {SDL_SCANCODE_2, 0x32},
    {SDL_SCANCODE_3, 0x33}, {SDL_SCANCODE_4, 0x34}, {SDL_SCANCODE_5, 0x35},
    {SDL_SCANCODE_6, 0x36}, {SDL_SCANCODE_7, 0x37}, {SDL_SCANCODE_8, 0x38},
    {SDL_SCANCODE_9, 0x39},
    {SDL_SCANCODE_A, 0x41}, {SDL_SCANCODE_B, 0x42}, {SDL_SCANCODE_C, 0x43},
    {SDL_SCANCODE_D, 0x44}, {SDL_SCANCODE_E, 0x45}, {SDL_SCANCODE_F, 0x46},
    {SDL_SCANCODE_G, 0x47}, {SDL_SCANCODE_H, 0x48}, {SDL_SCANCODE_I, 0x49},
    {SDL_SCANCODE_J, 0x4A}, {SDL_SCANCODE_K, 0x4B}, {SDL_SCANCODE_L, 0x4C},
    {SDL_SCANCODE_M, 0x4D}, {SDL_SCANCODE_N, 0x4E}, {SDL_SCANCODE_O, 0x4F},
    {SDL_SCANCODE_P, 0x50}, {SDL_SCANCODE_Q, 0x51}, {SDL_SCANCODE_R, 0x52},
    {SDL_SCANCODE_S, 0x53}, {SDL_SCANCODE_T, 0x54}, {SDL_SCANCODE_U, 0x55},
    {SDL_SCANCODE_V, 0x56}, {SDL_SCANCODE_W, 0x57}, {SDL_SCANCODE_X, 0x58},
    {SDL_SCANCODE_Y, 0x59}, {SDL_SCANCODE_Z, 0x5A},
    {SDL_SCANCODE_LGUI, 0x5B}, {SDL_SCANCODE_RGUI, 0x5C}, {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_KP_0, 0x60}, {SDL_SCANCODE_KP_1, 0x61}, {SDL_SCANCODE_KP_2, 0x62},
    {SDL_SCANCODE_KP_3, 0x63}, {SDL_SCANCODE_KP_4, 0x64}, {SDL_SCANCODE_KP_5, 0x65},
    {SDL_SCANCODE_KP_6, 0x66}, {SDL_SCANCODE_KP_7, 0x67}, {SDL_SCANCODE_KP_8, 0x68},
    {SDL_SCANCODE_KP_9, 0x69},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_COMMA, 0x6C},    {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PERIOD, 0x6E},   {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_F1, 0x70},  {SDL_SCANCODE_F2, 0x71},  {SDL_SCANCODE_F3, 0x72},
    {SDL_SCANCODE_F4, 0x73},  {SDL_SCANCODE_F5, 0x74},  {SDL_SCANCODE_F6, 0x75},
    {SDL_SCANCODE_F7, 0x76},  {SDL_SCANCODE_F8, 0x77},  {SDL_SCANCODE_F9, 0x78},
    {SDL_SCANCODE_F10, 0x79}, {SDL_SCANCODE_F11, 0x7A}, {SDL_SCANCODE_F12, 0x7B},
    {SDL_SCANCODE_F13, 0x7C}, {SDL_SCANCODE_F14, 0x7D}, {SDL_SCANCODE_F15, 0x7E},
    {SDL_SCANCODE_F16, 0x7F}, {SDL_SCANCODE_F17, 0x80}, {SDL_SCANCODE_F18, 0x81},
    {SDL_SCANCODE_F19, 0x82}, {SDL_SCANCODE_F20, 0x83}, {SDL_SCANCODE_F21, 0x84},
    {SDL_SCANCODE_F22, 0x85}, {SDL_SCANCODE_F23, 0x86}, {SDL_SCANCODE_F24, 0x87},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_LSHIFT, 0xA0}, {SDL_SCANCODE_RSHIFT, 0xA1},
    {SDL_SCANCODE_LCTRL, 0xA2},  {SDL_SCANCODE_RCTRL, 0xA3},
    {SDL_SCANCODE_LALT, 0xA4},   {SDL_SCANCODE_RALT, 0xA5},
    {SDL_SCANCODE_SEMICOLON, 0xBA},  {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_COMMA, 0xBC},      {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},     {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},      {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_BACKSLASH, 0xDC},  {SDL_SCANCODE_NONUSHASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},  // the extra key of ISO keyboards
    {SDL_SCANCODE_INTERNATIONAL1, 0xE2},  // Japanese ro (\ _)
    {SDL_SCANCODE_INTERNATIONAL3, 0xDC},  // Japanese yen
};
// clang-format on

// Keys of the main block whose code may follow the layout.
bool layout_key(uint8_t code) {
  // Letters, the punctuation in 0xBA to 0xC0 and 0xDB to 0xDE, and 0xE2. Digits (0x30 to 0x39),
  // the keypad and the function keys are outside these ranges and keep their code by position,
  // whatever the layout prints on them.
  return (code >= 0x41 && code <= 0x5A) || (code >= 0xBA && code <= 0xC0) ||
         (code >= 0xDB && code <= 0xDE) || code == 0xE2;
}

// Gives the code for what a key types under the layout, or 0 when the table's code by position
// should stand. Letter keycodes are lowercase ASCII in sequence, so SDLK_q is 16 past SDLK_a and
// gives 0x41 + 16 = 0x51.
uint8_t layout_code(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) {
    return static_cast<uint8_t>(0x41 + (key - SDLK_a));
  }
  switch (key) {
    case SDLK_COMMA:
      return 0xBC;
    case SDLK_PERIOD:
      return 0xBE;
    case SDLK_MINUS:
      return 0xBD;
    default:
      return 0;
  }
}

}  // namespace

const std::span<const ScancodeKey> kScancodeKeys(kTable);

// A null key_of gives the plain table by position. With a French layout, the key at SDL_SCANCODE_Q
// types a and so gets 0x41 instead of 0x51, and the one at SDL_SCANCODE_SEMICOLON types m and gets
// 0x4D instead of 0xBA.
KeyMap build_key_map(SDL_Keycode (*key_of)(SDL_Scancode)) {
  KeyMap map;
  for (const ScancodeKey& k : kScancodeKeys) {
    uint8_t code = k.code;
    if (key_of != nullptr && layout_key(code)) {
      uint8_t from_layout = layout_code(key_of(k.scancode));
      if (from_layout != 0) {
        code = from_layout;
      }
    }
    map.code[static_cast<size_t>(k.scancode)] = code;
  }
  return map;
}

// A left or right modifier is reported under the code both sides share, where modifier_of_side
// knows one; other keys keep their own. An out-of-range scancode gives 0, which the caller treats
// as no key.
uint8_t event_key_code(const KeyMap& map, SDL_Scancode scancode) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
    return 0;
  }
  uint8_t code = map.code[static_cast<size_t>(scancode)];
  uint8_t shared = modifier_of_side(code);
  return shared != 0 ? shared : code;
}

// Rebuilds the whole table on each call: 0x80 marks a code as down and 0 as up. A key or button
// counts as down if it is held now or was latched since the last read, so a quick tap between two
// reads is not lost.
void fill_key_state(const KeyMap& map, const Uint8* scancode_state, int scancode_count,
                    uint32_t mouse_buttons, const PressLatch& latched,
                    std::array<uint8_t, 256>& state) {
  state.fill(0);
  int count = scancode_count < SDL_NUM_SCANCODES ? scancode_count : SDL_NUM_SCANCODES;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) {
    uint8_t code = map.code[static_cast<size_t>(sc)];
    // The bound is tested before the array is read, because SDL may supply fewer entries than
    // SDL_NUM_SCANCODES. The latch has its own entry for every scancode and is consulted either
    // way.
    bool is_down = (sc < count && scancode_state[sc] != 0) || latched.keys[static_cast<size_t>(sc)];
    if (!is_down || code == 0) {
      continue;
    }
    // Several scancodes can share a code, as Return and keypad Enter share 0x0D. The loop only
    // ever sets entries, so a released key cannot hide another that is still held.
    state[code] = 0x80;
    // Unlike event_key_code, the snapshot marks both the side's own code and the shared one, so
    // either can be queried.
    if (uint8_t shared = modifier_of_side(code)) {
      state[shared] = 0x80;
    }
  }
  // Both values use SDL's button bits, so they can simply be merged: a latched left press is bit
  // 0, which is SDL_BUTTON_LMASK.
  mouse_buttons |= latched.buttons;
  if (mouse_buttons & SDL_BUTTON_LMASK) {
    state[kVkLeftButton] = 0x80;
  }
  if (mouse_buttons & SDL_BUTTON_RMASK) {
    state[kVkRightButton] = 0x80;
  }
  if (mouse_buttons & SDL_BUTTON_MMASK) {
    state[kVkMiddleButton] = 0x80;
  }
}

}  // namespace mv::platform
