// CLIPBOARD_SET and CLIPBOARD_GET: text to and from the desktop's clipboard.
#include <algorithm>
#include <string>

#include "catalog/command_catalog.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "ui/dialog_commands.h"

namespace mv {

namespace {

// Only this much of the clipboard's text is read.
constexpr size_t kClipboardReadLimit = 1024;

// The first `limit` bytes without control characters; a lead byte keeps its trail byte even
// when that lies past the limit, so no character is cut.
std::string clipboard_line(std::string_view text, size_t limit) {
  const size_t n = std::min(text.size(), limit);
  std::string out;
  for (size_t i = 0; i < n; i++) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (sjis_is_lead(c)) {
      if (i + 1 < text.size()) {  // a lead byte without its trail byte is dropped
        out.append(text.substr(i, 2));
      }
      i++;
    } else if (c >= 32) {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace

int8_t command_clipboard_set(Engine& engine) {
  namespace id = clipboard_set_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id::set) || !args.given(id::text) || !engine.platform.clipboard) {
    return 0;
  }
  engine.platform.clipboard->set_text(args.of(id::text).text);
  return 0;
}

int8_t command_clipboard_get(Engine& engine) {
  namespace id = clipboard_get_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id::get)) {
    return 0;
  }
  std::string text;
  if (!engine.platform.clipboard || !engine.platform.clipboard->get_text(text)) {
    return -1;  // no text: the task tries again in the next pass
  }
  if (!args.given(id::result)) {
    return 0;
  }
  const VariableReference& target = args.of(id::result).reference;
  return store_text(engine, target.variable, target.element,
                    clipboard_line(text, kClipboardReadLimit)) < 0
             ? -1
             : 0;
}

}  // namespace mv
