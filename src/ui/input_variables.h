// The system variables of windows and input. Numbers (k is the element a script gives):
//
//   63, 64, 65   mouse input, keyboard input, cursor auto-hide: 1 on, 0 off (writable)
//   76           last menu command (writable)
//   77 to 80     mouse x in windows 0 to 3; 81 to 84 mouse y
//   85           joysticks the system reports
//   86           hold counter of the key with virtual-key code k
//   87           last key pressed (writable)
//   88           last mouse button pressed: 1 left, 2 right, 4 middle (writable)
//   89 to 216    hold counter of key number 0 to 127 (writable)
//   217          number of dropped files (writable: a smaller number drops the names after it)
//   223 to 350   press count of key number 0 to 127 (writable)
//   352          close requested (writable)
//   353          minimise requested (writable)
//   354          maximise requested: window index + 1 (writable)
//   357 to 484   virtual-key code of key number 0 to 127
#pragma once

namespace mv {

struct Engine;

inline constexpr int kVarMouseInput = 63;
inline constexpr int kVarKeyboardInput = 64;
inline constexpr int kVarCursorAutoHide = 65;
inline constexpr int kVarLastMenuCommand = 76;
inline constexpr int kVarMouseX = 77;
inline constexpr int kVarMouseY = 81;
inline constexpr int kVarJoystickCount = 85;
inline constexpr int kVarKeyHold = 86;
inline constexpr int kVarLastKey = 87;
inline constexpr int kVarMouseButtons = 88;
inline constexpr int kVarKeyNumberHold = 89;
inline constexpr int kVarDroppedFileCount = 217;
inline constexpr int kVarKeyNumberPresses = 223;
inline constexpr int kVarCloseRequested = 352;
inline constexpr int kVarMinimiseRequested = 353;
inline constexpr int kVarMaximiseRequested = 354;
inline constexpr int kVarKeyNumberCode = 357;

void install_input_variables(Engine& engine);

}  // namespace mv
