/*
 * Passes clipboard text between the program's Shift-JIS strings and SDL, which holds it as UTF-8.
 */
#include <SDL.h>

#include "platform/sdl/sdl_platform.h"
#include "platform/text_encoding.h"

namespace mv::platform {

void SdlClipboard::set_text(std::string_view sjis) {
  std::string utf8;
  sjis_to_utf8(sjis, utf8);
  SDL_SetClipboardText(utf8.c_str());
}

bool SdlClipboard::get_text(std::string& sjis) {
  if (SDL_HasClipboardText() != SDL_TRUE) {
    return false;
  }
  char* utf8 = SDL_GetClipboardText();
  if (utf8 == nullptr) {
    return false;
  }
  utf8_to_sjis(utf8, sjis);
  // SDL allocated this copy, so it is released through SDL.
  SDL_free(utf8);
  return true;
}

}  // namespace mv::platform
