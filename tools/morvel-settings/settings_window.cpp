/*
 * Runs the settings window from reading the file to writing it back. The file is read first, then
 * SDL and the fonts are set up, and the form is laid out once and painted. After that each event
 * is passed to the form, and the picture is painted again when something may have changed. Once
 * the form is done, its words are written only if OK ended it.
 */
#include "settings_window.h"

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/dialog_paint.h"
#include "platform/fonts/font_system.h"
#include "settings_form.h"
#include "settings_paint.h"

namespace mv::settings {

namespace {

// Ties SDL's lifetime to a scope. It must be declared before the window, so that on each return
// the window is destroyed first and SDL_Quit runs after it.
struct SdlSession {
  // The window shows a picture and nothing more: the system's own framebuffer, no renderer
  // (which would load OpenGL and make the window again).
  SdlSession()
      : ok(SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0") && SDL_Init(SDL_INIT_VIDEO) == 0) {}
  ~SdlSession() { SDL_Quit(); }
  bool ok;
};

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

void show(SDL_Window* window, const platform::DialogPicture& picture) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target == nullptr) return;
  // The surface borrows the picture's bytes without copying them, so the picture must stay in
  // place until SDL_FreeSurface, which leaves the bytes alone. The const_cast is there because SDL
  // takes a plain pointer; the blit only reads from the source.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(picture.bgra.data()), picture.width, picture.height, 32,
      picture.width * 4, SDL_PIXELFORMAT_BGRA32);
  if (source == nullptr) return;
  SDL_BlitSurface(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurface(window);
}

// What a key press does to the form; false for keys it does not take.
bool key(SettingsForm& form, const SDL_KeyboardEvent& e) {
  const bool shift = (e.keysym.mod & KMOD_SHIFT) != 0;
  switch (e.keysym.sym) {
    case SDLK_TAB:
      form_key(form, shift ? FormKey::BackTab : FormKey::Tab);
      return true;
    case SDLK_UP:
      form_key(form, FormKey::Up);
      return true;
    case SDLK_DOWN:
      form_key(form, FormKey::Down);
      return true;
    case SDLK_LEFT:
      form_key(form, FormKey::Left);
      return true;
    case SDLK_RIGHT:
      form_key(form, FormKey::Right);
      return true;
    case SDLK_SPACE:
      form_key(form, FormKey::Space);
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      form_key(form, FormKey::Enter);
      return true;
    case SDLK_ESCAPE:
      form_key(form, FormKey::Escape);
      return true;
    default:
      break;
  }
  // SDL's codes for a to z are their ASCII values, so the cast gives the letter. No Alt is asked
  // for: C alone presses Cancel.
  if (e.keysym.sym >= SDLK_a && e.keysym.sym <= SDLK_z) {
    form_letter(form, static_cast<char>(e.keysym.sym));
    return true;
  }
  return false;
}

}  // namespace

int run_settings_window(const std::string& folder, std::FILE* err) {
  SettingsFile file;
  std::string error;
  // Done before SDL starts, so an unreadable file is reported even where there is no display. A
  // missing file is no failure and gives the built-in values.
  if (!read_settings(folder, file, error)) {
    std::fprintf(err, "morvel-settings: %s\n", error.c_str());
    return 1;
  }
  SdlSession sdl;
  if (!sdl.ok) {
    std::fprintf(err,
                 "morvel-settings: no display to show the settings window on (%s); "
                 "use --show and --set instead\n",
                 SDL_GetError());
    return 1;
  }
  std::unique_ptr<platform::fonts::FontSystem> fonts = platform::fonts::make_font_system({}, error);
  if (!fonts || fonts->faces().empty()) {
    std::fprintf(err,
                 "morvel-settings: no font to draw the window with (%s); "
                 "use --show and --set instead\n",
                 fonts ? "none installed" : error.c_str());
    return 1;
  }
  SettingsForm form = start_form(file, desktop_language());
  platform::DialogGlyphs glyphs(*fonts, platform::dialog_face(*fonts), platform::kDialogFontHeight);
  // One layout serves the whole loop because it depends on labels, help and language, not on the
  // values being edited. The window is made at exactly this size, so mouse positions can be
  // compared with it directly.
  const FormLayout layout = lay_out_form(form, platform::kDialogFontHeight);
  std::unique_ptr<SDL_Window, WindowDeleter> window(
      SDL_CreateWindow(form_title(form, folder).c_str(), SDL_WINDOWPOS_CENTERED,
                       SDL_WINDOWPOS_CENTERED, layout.width, layout.height, SDL_WINDOW_SHOWN));
  if (!window) {
    std::fprintf(err, "morvel-settings: the settings window cannot be made (%s)\n", SDL_GetError());
    return 1;
  }
  platform::DialogPicture picture;
  paint_form(form, layout, glyphs, picture);
  show(window.get(), picture);
  SDL_Event e;
  // done is tested before the wait, so the loop does not sit waiting for another event after the
  // form has ended. If the wait itself fails, accepted is still false and nothing is written.
  while (!form.done && SDL_WaitEvent(&e)) {
    bool changed = false;
    switch (e.type) {
      case SDL_QUIT:
        form_close(form);
        break;
      case SDL_KEYDOWN:
        changed = key(form, e.key);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          form_click(form, layout, e.button.x, e.button.y);
          changed = true;
        }
        break;
      case SDL_WINDOWEVENT:
        // Closing the only window can bring both this event and SDL_QUIT; either one cancels the
        // form, and the loop ends at the first.
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) form_close(form);
        changed = e.window.event == SDL_WINDOWEVENT_EXPOSED;
        break;
      default:
        break;
    }
    if (changed && !form.done) {
      paint_form(form, layout, glyphs, picture);
      show(window.get(), picture);
    }
  }
  // Cancel counts as success. OK writes even when no value was changed, which creates the file if
  // there was none.
  if (!form.accepted) return 0;
  if (!write_settings(folder, form.file, error)) {
    std::fprintf(err, "morvel-settings: %s; the old settings are kept\n", error.c_str());
    // Shown as well as printed, since a program started from the desktop may have no visible error
    // output; the window still exists here to be the box's parent.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "MORVEL", error.c_str(), window.get());
    return 1;
  }
  return 0;
}

}  // namespace mv::settings
