/*
 * Turns a dialog's Shift-JIS caption and text into one UTF-8 block for a terminal, ending in a
 * line break.
 */
#include "platform/dialog_text.h"

#include "platform/text_encoding.h"

namespace mv::platform {

namespace {

std::string without_cr(std::string_view sjis) {
  std::string utf8;
  sjis_to_utf8(sjis, utf8);
  std::string out;
  for (char c : utf8) {
    if (c != '\r') {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string dialog_terminal_text(std::string_view caption_sjis, std::string_view text_sjis) {
  std::string out = "== " + without_cr(caption_sjis) + " ==\n" + without_cr(text_sjis);
  // A text already ending in a line break gets no second one.
  if (out.empty() || out.back() != '\n') {
    out.push_back('\n');
  }
  return out;
}

}  // namespace mv::platform
