#include <cstdio>
#include <vector>

#include "platform/dialog_text.h"
#include "platform/process.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/text_encoding.h"

namespace mv::platform {

namespace {

// "はい", "いいえ", "キャンセル"
constexpr char kYes[] = "\x82\xCD\x82\xA2";
constexpr char kNo[] = "\x82\xA2\x82\xA2\x82\xA6";
constexpr char kCancel[] = "\x83L\x83\x83\x83\x93\x83Z\x83\x8B";
// "編集(&E)", "終了(&X)"
constexpr char kEdit[] = "\x95\xD2\x8FW(&E)";
constexpr char kClose[] = "\x8FI\x97\xB9(&X)";

struct BoxButton {
  BoxAnswer answer;
  const char* label;  // Shift-JIS
};

// The answer a box gives when the user closes it without a button, as Escape would.
BoxAnswer dismissed(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok:
      return BoxAnswer::Ok;
    case BoxButtons::YesNo:
      return BoxAnswer::No;
    default:
      return BoxAnswer::Cancel;
  }
}

std::vector<BoxButton> buttons_of(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok:
      return {{BoxAnswer::Ok, "OK"}};
    case BoxButtons::OkCancel:
      return {{BoxAnswer::Ok, "OK"}, {BoxAnswer::Cancel, kCancel}};
    case BoxButtons::YesNo:
      return {{BoxAnswer::Yes, kYes}, {BoxAnswer::No, kNo}};
    case BoxButtons::YesNoCancel:
      return {{BoxAnswer::Yes, kYes}, {BoxAnswer::No, kNo}, {BoxAnswer::Cancel, kCancel}};
  }
  return {{BoxAnswer::Ok, "OK"}};
}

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

// Shows one box; the index of the pressed button, -1 when closed without one, -2 when no box
// could be shown (the texts then go to the standard error so they are not lost).
int show_box(SDL_Window* owner, Uint32 flags, std::string_view title_sjis,
             std::string_view text_sjis, const std::vector<SDL_MessageBoxButtonData>& buttons) {
  const std::string title = display_text(title_sjis, false);
  const std::string text = display_text(text_sjis, false);
  SDL_MessageBoxData data{};
  data.flags = flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = owner;
  data.title = title.c_str();
  data.message = text.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    std::fputs(dialog_terminal_text(title_sjis, text_sjis).c_str(), stderr);
    return -2;
  }
  return pressed;
}

Uint32 icon_flags(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Error:
      return SDL_MESSAGEBOX_ERROR;
    case BoxIcon::Warning:
      return SDL_MESSAGEBOX_WARNING;
    case BoxIcon::Information:
    case BoxIcon::Question:
      return SDL_MESSAGEBOX_INFORMATION;
    case BoxIcon::None:
      break;
  }
  return 0;
}

}  // namespace

BoxAnswer SdlDialogs::message_box(const MessageBoxRequest& request) {
  std::vector<BoxButton> choices = buttons_of(request.buttons);
  std::vector<std::string> labels;
  for (const BoxButton& b : choices) {
    labels.push_back(display_text(b.label, true));
  }
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < choices.size(); i++) {
    Uint32 flags = 0;
    const size_t default_index =
        request.default_button >= 0 && static_cast<size_t>(request.default_button) < choices.size()
            ? static_cast<size_t>(request.default_button)
            : 0;
    if (i == default_index) {
      flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    }
    if (choices[i].answer == dismissed(request.buttons)) {
      flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    buttons.push_back({flags, static_cast<int>(i), labels[i].c_str()});
  }
  SDL_Window* owner = windows_ != nullptr ? windows_->first_sdl_window() : nullptr;
  int pressed = show_box(owner, icon_flags(request.icon), request.caption, request.text, buttons);
  if (pressed == -2) {
    return choices.front().answer;  // no display: as a box answered with its default button
  }
  if (pressed < 0 || static_cast<size_t>(pressed) >= choices.size()) {
    return dismissed(request.buttons);
  }
  return choices[static_cast<size_t>(pressed)].answer;
}

void SdlDialogs::error_dialog(const ErrorDialogRequest& request) {
  constexpr int kEditId = 1;
  constexpr int kCloseId = 2;
  const std::string edit = display_text(kEdit, true);
  const std::string close = display_text(kClose, true);
  const bool edit_enabled = request.edit == EditButton::Enabled;
  std::vector<SDL_MessageBoxButtonData> buttons;
  if (request.edit != EditButton::Absent) {
    buttons.push_back(
        {edit_enabled ? Uint32{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT} : 0, kEditId, edit.c_str()});
  }
  buttons.push_back({Uint32{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT} |
                         (edit_enabled ? 0 : Uint32{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT}),
                     kCloseId, close.c_str()});
  SDL_Window* owner = windows_ != nullptr ? windows_->first_sdl_window() : nullptr;
  // The box closes on every press; the edit button opens the editor and shows it again. A box
  // cannot grey a button out, so a disabled edit button just shows the box again.
  while (true) {
    int pressed = show_box(owner, SDL_MESSAGEBOX_ERROR, request.title, request.message, buttons);
    if (pressed != kEditId) {
      return;
    }
    if (edit_enabled && request.on_edit) {
      request.on_edit();
    }
  }
}

// SDL has no text input box of its own, and one drawn by the engine needs the font layer.
bool SdlDialogs::input_box(const InputBoxRequest& request, std::string&) {
  std::fprintf(stderr, "morvel: an input dialog (%s) cannot be shown in a window yet\n",
               display_text(request.title, false).c_str());
  return false;
}

// The desktop's own chooser through zenity where it is installed; none otherwise.
std::string SdlDialogs::choose_folder(const std::string& title, const std::string& initial) {
  std::vector<std::string> arguments = {"--file-selection", "--directory",
                                        "--title=" + display_text(title, false)};
  if (!initial.empty()) {
    arguments.push_back("--filename=" + initial + "/");
  }
  return run_for_output("zenity", arguments);
}

}  // namespace mv::platform
