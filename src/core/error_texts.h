// Texts the engine carries itself: the built-in error texts, the default text for a code found
// nowhere, and the script-location prefix of a report, in Japanese and in English.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mv {

struct BuiltinErrorText {
  int32_t code;
  const char* text;
};

extern const BuiltinErrorText kBuiltinErrorTexts[];
extern const size_t kBuiltinErrorTextCount;
extern const char kDefaultErrorText[];
extern const char kLocationPrefix[];
extern const char kEnglishLocationPrefix[];  // for games whose error texts are English

}  // namespace mv
