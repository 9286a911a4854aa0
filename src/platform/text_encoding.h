// Conversion between the engine's Shift-JIS (code page 932) and the UTF-8 the desktop speaks.
// Only this layer converts: window captions, dialog texts, typed text and dropped file names.
#pragma once

#include <string>
#include <string_view>

namespace mv::platform {

// Both return false when some character could not be converted; it is written as '?' and the
// rest of the text is still converted, so a caption with one bad byte stays readable.
bool sjis_to_utf8(std::string_view sjis, std::string& utf8);
bool utf8_to_sjis(std::string_view utf8, std::string& sjis);

}  // namespace mv::platform
