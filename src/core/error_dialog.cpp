#include "core/error_dialog.h"

#include "common/sjis.h"
#include "core/engine.h"

namespace mv {

std::string error_dialog_text(std::string_view message) {
  constexpr size_t kLimit = 2048;
  std::string out;
  for (size_t i = 0; i < message.size();) {
    size_t n = sjis_char_size(message, i);
    std::string_view piece = message[i] == '\n' ? std::string_view("\r\n") : message.substr(i, n);
    if (out.size() + piece.size() > kLimit) {
      break;
    }
    out.append(piece);
    i += n;
  }
  return out;
}

void show_error_dialog(Engine& engine) {
  const ErrorState& errors = engine.errors;
  platform::ErrorDialogRequest request;
  request.title = errors.dialog_title;
  request.message = error_dialog_text(errors.message);
  if (!errors.debug_mode) {
    request.edit = platform::EditButton::Absent;
  } else if (errors.editor_target.file.empty()) {
    request.edit = platform::EditButton::Disabled;
  } else {
    request.edit = platform::EditButton::Enabled;
  }
  if (engine.platform.dialogs) {
    engine.platform.dialogs->error_dialog(request);
  }
}

}  // namespace mv
