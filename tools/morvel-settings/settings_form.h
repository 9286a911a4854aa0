// The settings window without a display: its rows and buttons, where each lies, and what keys and
// clicks do to it. settings_window.cpp draws and feeds it; tests drive it directly.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog_layout.h"
#include "settings_file.h"

namespace mv::settings {

enum class Language { English, Japanese };
// Japanese when the desktop's language (LC_ALL, LC_MESSAGES, LANG) is Japanese.
Language desktop_language();

enum class FormButton { Ok, Cancel, Defaults };
inline constexpr int kFormButtons = 3;

struct SettingsForm {
  Language language = Language::English;
  std::vector<const Setting*> rows;  // the settings a player sets here
  SettingsFile file;                 // being edited; written by OK
  int focus = 0;                     // a row, or rows.size() + a button
  bool done = false;
  bool accepted = false;  // OK ended it
};

SettingsForm start_form(const SettingsFile& file, Language language);
std::string form_title(const SettingsForm& form, const std::string& folder);  // UTF-8
// Texts in Shift-JIS, for the font layer.
std::string row_label(const SettingsForm& form, size_t row);
std::string row_value(const SettingsForm& form, size_t row);
std::string row_help(const SettingsForm& form, size_t row);
std::string button_label(const SettingsForm& form, FormButton button);  // '&' marks its letter

struct FormLayout {
  int width = 0, height = 0;
  int font_height = 0;
  struct Row {
    platform::DialogRect label, value;
    std::vector<std::string> help;  // lines, Shift-JIS
    int help_y = 0;
  };
  std::vector<Row> rows;
  platform::DialogRect buttons[kFormButtons];
};

FormLayout lay_out_form(const SettingsForm& form, int font_height);

enum class FormKey { Tab, BackTab, Up, Down, Left, Right, Space, Enter, Escape };
void form_key(SettingsForm& form, FormKey key);
// A letter typed with Alt, or anywhere: presses the button it underlines.
void form_letter(SettingsForm& form, char letter);
void form_click(SettingsForm& form, const FormLayout& layout, int x, int y);
// The title bar's close box: the same as Cancel.
void form_close(SettingsForm& form);

}  // namespace mv::settings
