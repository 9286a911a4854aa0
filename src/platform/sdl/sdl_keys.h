// SDL scancodes to Win32 virtual-key codes. Keys are taken by position as on a US keyboard, as a
// Win32 keyboard state reports them, except that letters and the , . - keys follow the active
// keyboard layout as they do on Win32 (an AZERTY user's A key is 'A'). docs/keys.md shows the map.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>

namespace mv::platform {

struct ScancodeKey {
  SDL_Scancode scancode;
  uint8_t code;  // virtual-key code; modifier sides give their side's code (160, 161...)
};

// The one map, by position.
extern const std::span<const ScancodeKey> kScancodeKeys;

struct KeyMap {
  std::array<uint8_t, SDL_NUM_SCANCODES> code{};  // 0: a key the engine does not know
};

// The positional map with the layout's letters and , . - keys laid over it; `key_of` is
// SDL_GetKeyFromScancode (a stand-in in tests).
KeyMap build_key_map(SDL_Keycode (*key_of)(SDL_Scancode));

// The code a key event carries: a modifier side gives the shared code (Shift 16, Ctrl 17, Alt
// 18), as key messages do.
uint8_t event_key_code(const KeyMap& map, SDL_Scancode scancode);

// Keys and buttons that went down since the last read of the state. A press released before the
// next frame has left SDL's state already, but the player pressed it: it reads as down once.
struct PressLatch {
  std::array<bool, SDL_NUM_SCANCODES> keys{};
  uint32_t buttons = 0;  // SDL_BUTTON masks
};

// A Win32-style keyboard state from SDL's (SDL_GetKeyboardState), its mouse button mask and the
// presses latched since the last state.
void fill_key_state(const KeyMap& map, const Uint8* scancode_state, int scancode_count,
                    uint32_t mouse_buttons, const PressLatch& latched,
                    std::array<uint8_t, 256>& state);

}  // namespace mv::platform
