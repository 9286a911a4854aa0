#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/dialog_text.h"
#include "platform/portal.h"
#include "platform/process.h"
#include "platform/sdl/sdl_dialogs_parent.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/stop_signals.h"
#include "platform/text_encoding.h"

namespace mv::platform {

namespace {

constexpr Uint32 kIdleWaitMs = 100;

// For display: UTF-8, without the CR of CR LF line ends and the & of keyboard accelerators.
std::string display_text(std::string_view sjis, bool accelerator) {
  std::string utf8;
  sjis_to_utf8(sjis, utf8);
  std::string out;
  for (char c : utf8) {
    if (c != '\r' && !(accelerator && c == '&')) {
      out.push_back(c);
    }
  }
  return out;
}

// SDL's own box, for when the engine's window cannot be made: the index of the pressed button,
// -1 when closed without one, -2 when no box could be shown (the texts then go to the standard
// error so they are not lost).
int sdl_box(SDL_Window* owner, BoxIcon icon, const DialogSpec& spec) {
  const std::string title = display_text(spec.title, false);
  const std::string text = display_text(spec.text, false);
  std::vector<std::string> labels;
  for (const DialogButton& b : spec.buttons) {
    labels.push_back(display_text(b.label, true));
  }
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < spec.buttons.size(); i++) {
    const int index = static_cast<int>(i);
    Uint32 flags = 0;
    if (index == spec.default_button) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (index == spec.cancel_button) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({flags, index, labels[i].c_str()});
  }
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  if (icon == BoxIcon::Error) data.flags |= SDL_MESSAGEBOX_ERROR;
  if (icon == BoxIcon::Warning) data.flags |= SDL_MESSAGEBOX_WARNING;
  if (icon == BoxIcon::Information || icon == BoxIcon::Question) {
    data.flags |= SDL_MESSAGEBOX_INFORMATION;
  }
  data.window = owner;
  data.title = title.c_str();
  data.message = text.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int pressed = -1;
  if (buttons.empty() || SDL_ShowMessageBox(&data, &pressed) != 0) {
    std::fputs(dialog_terminal_text(spec.title, spec.text).c_str(), stderr);
    return -2;
  }
  return pressed;
}

bool dialog_key_of(const SDL_Keysym& key, DialogKey& out) {
  switch (key.sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: out = DialogKey::Enter; return true;
    case SDLK_ESCAPE: out = DialogKey::Escape; return true;
    case SDLK_LEFT: out = DialogKey::Left; return true;
    case SDLK_RIGHT: out = DialogKey::Right; return true;
    case SDLK_UP: out = DialogKey::Up; return true;
    case SDLK_DOWN: out = DialogKey::Down; return true;
    case SDLK_TAB: out = (key.mod & KMOD_SHIFT) != 0 ? DialogKey::BackTab : DialogKey::Tab; return true;
    case SDLK_BACKSPACE: out = DialogKey::Backspace; return true;
    case SDLK_DELETE: out = DialogKey::Delete; return true;
    case SDLK_HOME: out = DialogKey::Home; return true;
    case SDLK_END: out = DialogKey::End; return true;
    case SDLK_PAGEUP: out = DialogKey::PageUp; return true;
    case SDLK_PAGEDOWN: out = DialogKey::PageDown; return true;
    default: return false;
  }
}

// One SDL window with its renderer and picture; everything made or nothing.
struct DialogWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  DialogWindow() = default;
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;
  ~DialogWindow() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
  }

  bool open(const std::string& title, int width, int height, SDL_Window* owner) {
    int x = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    // A box before the game window is shown (a failing start) stands on its own.
    if (owner != nullptr && (SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN) == 0) {
      owner = nullptr;
    }
    if (owner != nullptr) {
      int ox = 0, oy = 0, ow = 0, oh = 0;
      SDL_GetWindowPosition(owner, &ox, &oy);
      SDL_GetWindowSize(owner, &ow, &oh);
      x = ox + (ow - width) / 2;
      y = oy + (oh - height) / 2;
    }
    // Made hidden and shown once its renderer is there: a renderer may make the window again
    // (for its own visual), and the window manager reads what makes it a dialog of its owner
    // only when it maps it.
    const char* type_before = SDL_GetHint(SDL_HINT_X11_WINDOW_TYPE);
    const std::string kept = type_before != nullptr ? type_before : "";
    SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
    window = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_HIDDEN);
    if (window != nullptr) {
      renderer = SDL_CreateRenderer(window, -1, 0);
      if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (kept.empty()) {
      SDL_ResetHint(SDL_HINT_X11_WINDOW_TYPE);
    } else {
      SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, kept.c_str());
    }
    if (renderer == nullptr) return false;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    if (texture == nullptr) return false;
    make_owned_dialog(window, owner);
    SDL_ShowWindow(window);
    return true;
  }

  void show(const DialogPicture& picture) {
    SDL_UpdateTexture(texture, nullptr, picture.bgra.data(), picture.width * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
};

// Feeds one event to the dialog; true when it was the dialog's and may have changed it. A quit
// request (SIGTERM, the session ending) ends the dialog as its cancel or default button and
// sets `quit` so it is passed on.
bool feed(const SDL_Event& e, Uint32 id, const DialogSpec& spec, const DialogLayout& layout,
          DialogState& state, bool& quit) {
  switch (e.type) {
    case SDL_QUIT:
      quit = true;
      state.activated = spec.cancel_button >= 0 ? spec.cancel_button : spec.default_button;
      state.done = true;
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != id) return false;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) dialog_close_request(spec, state);
      return true;
    case SDL_KEYDOWN: {
      if (e.key.windowID != id || !state.composing.empty()) return false;
      const bool editing = spec.edit && state.focus == -1;
      DialogKey key{};
      if (e.key.keysym.sym == SDLK_c && (e.key.keysym.mod & KMOD_CTRL) != 0) {
        dialog_key(spec, layout, state, DialogKey::Copy);
      } else if (dialog_key_of(e.key.keysym, key)) {
        dialog_key(spec, layout, state, key);
      } else if (e.key.keysym.sym == SDLK_SPACE && !editing) {
        dialog_key(spec, layout, state, DialogKey::Enter);
      } else if (e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z &&
                 (!editing || (e.key.keysym.mod & KMOD_ALT) != 0)) {
        dialog_letter(spec, state, static_cast<char>(e.key.keysym.sym));
      }
      return true;
    }
    case SDL_TEXTINPUT:
      if (e.text.windowID != id) return false;
      state.composing.clear();
      dialog_text(spec, layout, state, e.text.text);
      return true;
    case SDL_TEXTEDITING:
      if (e.edit.windowID != id) return false;
      state.composing = e.edit.text;
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) return false;
      dialog_mouse_down(spec, layout, state, e.button.x, e.button.y);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) return false;
      dialog_mouse_up(spec, layout, state, e.button.x, e.button.y);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.windowID != id || !state.selecting) return false;
      dialog_mouse_move(layout, state, e.motion.x, e.motion.y);
      return true;
    case SDL_MOUSEWHEEL:
      if (e.wheel.windowID != id) return false;
      dialog_wheel(layout, state, -e.wheel.y * 3);
      return true;
    default:
      return false;
  }
}

}  // namespace

SdlDialogs::SdlDialogs(SdlWindows* windows) : windows_(windows) {}
SdlDialogs::~SdlDialogs() = default;

DialogGlyphs* SdlDialogs::glyphs() {
  if (!fonts_tried_) {
    fonts_tried_ = true;
    std::string error;
    fonts_ = fonts::make_font_system({}, error);
    const int32_t face = fonts_ ? dialog_face(*fonts_) : -1;
    if (face >= 0) {
      glyphs_ = std::make_unique<DialogGlyphs>(*fonts_, face, kDialogFontHeight);
    } else {
      std::fprintf(stderr, "morvel: dialogs are shown by SDL: no font to draw them (%s)\n",
                   error.empty() ? "no font installed" : error.c_str());
    }
  }
  return glyphs_.get();
}

bool SdlDialogs::run(const DialogSpec& spec, DialogState& state, const Pressed& pressed) {
  DialogGlyphs* g = glyphs();
  if (g == nullptr) return false;
  const DialogLayout layout = lay_out_dialog(spec, g->height(), g->line_cell());
  SDL_Window* owner = windows_ != nullptr ? windows_->first_sdl_window() : nullptr;
  DialogWindow w;
  if (!w.open(display_text(spec.title, false), layout.width, layout.height, owner)) {
    std::fprintf(stderr, "morvel: a dialog window cannot be made (%s)\n", SDL_GetError());
    return false;
  }
  const Uint32 id = SDL_GetWindowID(w.window);
  const bool text_input_was_on = SDL_IsTextInputActive() == SDL_TRUE;
  if (spec.edit) {
    SDL_StartTextInput();
    SDL_Rect near_field{layout.edit.x, layout.edit.y, layout.edit.w, layout.edit.h};
    SDL_SetTextInputRect(&near_field);
  } else {
    SDL_StopTextInput();
  }
  SDL_RaiseWindow(w.window);
  const Uint32 start = SDL_GetTicks();
  bool quit = false;
  bool dirty = true;
  DialogPicture picture;
  int stop_signals_seen = 0;  // once a stop signal came, the program is ending: no dialog waits
  while (!state.done) {
    if (take_stop_request(stop_signals_seen)) {
      SDL_Event stop{};
      stop.type = SDL_QUIT;
      SDL_PushEvent(&stop);
    }
    if (dirty) {
      paint_dialog(spec, layout, state, *g, picture);
      w.show(picture);
      dirty = false;
    }
    Uint32 wait = kIdleWaitMs;
    if (spec.close_after_ms > 0) {
      const Uint32 gone = SDL_GetTicks() - start;
      if (gone >= spec.close_after_ms) break;
      wait = std::min(wait, spec.close_after_ms - gone);
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(wait)) == 0) continue;
    do {
      // The engine's own windows keep their last picture while the dialog is open (the game
      // does not run meanwhile); their other events are dropped.
      if (e.type == SDL_WINDOWEVENT && e.window.windowID != id && windows_ != nullptr) {
        windows_->repaint(e.window);
      }
      if (feed(e, id, spec, layout, state, quit)) {
        dirty = true;
        if (state.activated >= 0 && !state.done && pressed) pressed(state.activated, layout);
        if (!state.done) state.activated = -1;
      }
    } while (!state.done && SDL_PollEvent(&e) != 0);
  }
  if (text_input_was_on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
  if (quit) {
    SDL_Event again{};
    again.type = SDL_QUIT;
    SDL_PushEvent(&again);
  }
  return true;
}

BoxAnswer SdlDialogs::message_box(const MessageBoxRequest& request) {
  const DialogSpec spec = message_box_spec(request);
  DialogState state = start_dialog(spec);
  if (run(spec, state, nullptr)) {
    return spec.buttons.empty() ? BoxAnswer::Ok : message_box_answer(request.buttons, state.activated);
  }
  SDL_Window* owner = windows_ != nullptr ? windows_->first_sdl_window() : nullptr;
  const int pressed = sdl_box(owner, request.icon, spec);
  if (pressed == -2 || spec.buttons.empty()) {
    return message_box_answer(request.buttons, spec.default_button);  // as Enter would
  }
  return message_box_answer(request.buttons, pressed < 0 ? spec.cancel_button : pressed);
}

void SdlDialogs::error_dialog(const ErrorDialogRequest& request) {
  const DialogSpec spec = error_dialog_spec(request);
  const bool has_edit = request.edit != EditButton::Absent;
  DialogState state = start_dialog(spec);
  auto on_press = [&](int index, const DialogLayout* layout) {
    if (has_edit && index == 0 && request.on_edit) request.on_edit();
    if (index == spec.copy_button) {
      // What the player selected with the mouse, else the whole report, as it is pasted into a
      // bug report: UTF-8, lines ended by LF.
      const std::string selected = layout != nullptr ? dialog_selection(*layout, state) : "";
      SDL_SetClipboardText(display_text(selected.empty() ? request.message : selected, false).c_str());
    }
  };
  if (run(spec, state, [&](int index, const DialogLayout& layout) { on_press(index, &layout); })) {
    return;
  }
  // SDL's box closes on every press; the edit and copy buttons do their work and show it again.
  SDL_Window* owner = windows_ != nullptr ? windows_->first_sdl_window() : nullptr;
  while (true) {
    const int pressed = sdl_box(owner, BoxIcon::Error, spec);
    if (pressed < 0 || static_cast<size_t>(pressed) >= spec.buttons.size() ||
        spec.buttons[static_cast<size_t>(pressed)].ends) {
      return;
    }
    if (spec.buttons[static_cast<size_t>(pressed)].enabled) on_press(pressed, nullptr);
  }
}

bool SdlDialogs::input_box(const InputBoxRequest& request, std::string& text) {
  const DialogSpec spec = input_box_spec(request);
  DialogState state = start_dialog(spec);
  if (!run(spec, state, nullptr)) {
    std::fputs(dialog_terminal_text(request.title, request.prompt).c_str(), stderr);
    return false;
  }
  text = state.text;
  return true;
}

// The desktop's chooser through its portal; zenity where there is no portal; none otherwise.
std::string SdlDialogs::choose_folder(const std::string& title, const std::string& initial) {
  SDL_Window* owner = windows_ != nullptr ? windows_->first_sdl_window() : nullptr;
  const PortalFolderRequest request{display_text(title, false), initial, portal_parent_of(owner)};
  std::string chosen;
  std::string error;
  // A quit request (SIGTERM) closes the chooser; the engine's loop sees it afterwards.
  auto quitting = [] {
    SDL_PumpEvents();
    return stop_signal_count() > 0 || SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
  };
  switch (portal_choose_folder(request, chosen, quitting, error)) {
    case PortalAnswer::Chosen: return chosen;
    case PortalAnswer::Cancelled: return "";
    case PortalAnswer::Unavailable: break;
  }
  std::fprintf(stderr, "morvel: the folder chooser falls back to zenity: %s\n", error.c_str());
  std::vector<std::string> arguments = {"--file-selection", "--directory",
                                        "--title=" + display_text(title, false)};
  if (!initial.empty()) {
    arguments.push_back("--filename=" + initial + "/");
  }
  return run_for_output("zenity", arguments);
}

void SdlDialogs::flash_taskbar(uint32_t count, uint32_t) {
  SDL_Window* window = windows_ != nullptr ? windows_->first_sdl_window() : nullptr;
  if (window != nullptr) {
    // The desktop sets the rate and cannot count: one flash, or until the player looks.
    SDL_FlashWindow(window, count == 1 ? SDL_FLASH_BRIEFLY : SDL_FLASH_UNTIL_FOCUSED);
  }
}

}  // namespace mv::platform
