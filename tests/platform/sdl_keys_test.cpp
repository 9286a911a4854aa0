/*
 * Checks how a table built from SDL scancodes yields one-byte virtual-key codes, for a single key
 * event and for a full 256-entry state snapshot. Each test builds its own map, either without a
 * layout function or with a small substitute layout, then reads the table directly or through the
 * event and state functions.
 */
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/virtual_keys.h"

namespace mv::platform {
namespace {

TEST(SdlKeys, EveryPolledKeyHasAScancode) {
  KeyMap map = build_key_map(nullptr);
  std::set<uint8_t> reachable;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) {
    uint8_t code = map.code[static_cast<size_t>(sc)];
    reachable.insert(code);
    // The map holds sided codes, such as 0xA5 for right Alt, so a shared modifier code counts as
    // reachable only through this second insert.
    reachable.insert(modifier_of_side(code));
  }
  for (const VirtualKey& key : kPolledKeys) {
    EXPECT_TRUE(reachable.count(key.code)) << key.name;
  }
}

SDL_Keycode azerty(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_Q: return SDLK_a;
    case SDL_SCANCODE_A: return SDLK_q;
    case SDL_SCANCODE_W: return SDLK_z;
    case SDL_SCANCODE_Z: return SDLK_w;
    case SDL_SCANCODE_SEMICOLON: return SDLK_m;
    case SDL_SCANCODE_M: return SDLK_COMMA;
    case SDL_SCANCODE_1: return SDLK_AMPERSAND;
    case SDL_SCANCODE_KP_1: return SDLK_a;  // not a main-block key: stays where it is
    default: return SDL_GetKeyFromScancode(sc);  // the default (US) layout
  }
}

TEST(SdlKeys, LettersFollowTheLayoutOtherKeysTheirPlace) {
  KeyMap map = build_key_map(azerty);
  const struct {
    SDL_Scancode scancode;
    uint8_t code;
  } cases[] = {
      {SDL_SCANCODE_Q, 'A'},          {SDL_SCANCODE_A, 'Q'},
      {SDL_SCANCODE_W, 'Z'},          {SDL_SCANCODE_SEMICOLON, 'M'},
      {SDL_SCANCODE_M, 0xBC},         {SDL_SCANCODE_1, '1'},
      {SDL_SCANCODE_KP_1, 0x61},      {SDL_SCANCODE_KP_ENTER, 0x0D},
      {SDL_SCANCODE_RALT, 0xA5},      {SDL_SCANCODE_INTERNATIONAL1, 0xE2},
  };
  // M's place is a letter key, yet this layout puts a comma there, so it becomes 0xBC; the 1 key
  // keeps '1' although the layout reports an ampersand.
  for (const auto& c : cases) {
    EXPECT_EQ(map.code[c.scancode], c.code) << SDL_GetScancodeName(c.scancode);
  }
  // An event reports the shared Ctrl code, not the sided one, and a scancode beyond the table
  // gives 0.
  EXPECT_EQ(event_key_code(map, SDL_SCANCODE_RCTRL), 0x11);
  EXPECT_EQ(event_key_code(map, SDL_SCANCODE_F24), 0x87);
  EXPECT_EQ(event_key_code(map, static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 5)), 0);
}

TEST(SdlKeys, KeyStateHasSidesSharedModifiersAndButtons) {
  KeyMap map = build_key_map(nullptr);
  Uint8 sdl_state[SDL_NUM_SCANCODES] = {};
  sdl_state[SDL_SCANCODE_LSHIFT] = 1;
  sdl_state[SDL_SCANCODE_A] = 1;
  sdl_state[SDL_SCANCODE_AUDIOMUTE] = 1;  // not a key the engine knows
  std::array<uint8_t, 256> state;
  state.fill(0x55);  // whatever was there before
  PressLatch latched;  // pressed and already released: Return and the right button
  latched.keys[SDL_SCANCODE_RETURN] = true;
  latched.buttons = SDL_BUTTON_RMASK;
  fill_key_state(map, sdl_state, SDL_NUM_SCANCODES, SDL_BUTTON_LMASK | SDL_BUTTON_MMASK, latched,
                 state);

  std::array<uint8_t, 256> expected{};
  // Left Shift sets both 0xA0 and 0x10. 0x0D and 0x02 come from the latch alone, and the zeros
  // elsewhere prove that the old 0x55 bytes were overwritten.
  for (uint8_t code : {0xA0, 0x10, 0x41, 0x01, 0x04, 0x0D, 0x02}) {
    expected[code] = 0x80;
  }
  EXPECT_EQ(state, expected);
}

}  // namespace
}  // namespace mv::platform
