// Paths and other native (UTF-8) texts on their way into the engine's logs and boxes, which take
// Shift-JIS.
#pragma once

#include <string>

#include "platform/text_encoding.h"

namespace mv {

// The text as Shift-JIS; unchanged when code page 932 cannot write it.
inline std::string engine_text(const std::string& native) {
  std::string sjis;
  return platform::utf8_to_sjis(native, sjis) ? sjis : native;
}

}  // namespace mv
