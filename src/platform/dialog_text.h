// A dialog as text for a terminal: where no box can be shown (headless runs, SDL without a
// display) the player still reads what the box said.
#pragma once

#include <string>
#include <string_view>

namespace mv::platform {

// "== CAPTION ==\nTEXT\n" in UTF-8, without the CR of CR LF line ends.
std::string dialog_terminal_text(std::string_view caption_sjis, std::string_view text_sjis);

}  // namespace mv::platform
