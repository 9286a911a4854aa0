// File names on disk are UTF-8; names inside packs are Shift-JIS (code page 932).
#pragma once

#include <string>
#include <string_view>

namespace mvpack {

// False when the text cannot be represented in the other encoding.
bool utf8_to_sjis(std::string_view utf8, std::string& sjis);
bool sjis_to_utf8(std::string_view sjis, std::string& utf8);

}  // namespace mvpack
