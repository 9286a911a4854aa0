// The error dialog: shows the last report's message, and in debug mode an edit button that opens
// the failing script line in the author's editor.
#pragma once

#include <string>
#include <string_view>

namespace mv {

struct Engine;

// Modal; returns when the dialog is closed.
void show_error_dialog(Engine& engine);

// The message as the dialog shows it: line feeds become CR LF, cut to 2048 bytes.
std::string error_dialog_text(std::string_view message);

// The game's language decides the buttons' labels and a report's location headers: English
// when its error texts are.
struct ErrorState;
bool english_game(const ErrorState& errors);

}  // namespace mv
