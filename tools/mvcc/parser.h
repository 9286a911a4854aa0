// Turns a source file into a ScriptUnit. Statements stand one per line and blocks are braced;
// a line that is not a statement is message text. Every fault is reported and parsing goes on
// with the next line, so one run shows them all.
#pragma once

#include <string_view>

#include "ast.h"
#include "code_page.h"
#include "diagnostics.h"

namespace mv::mvcc {

struct ParseContext {
  Diagnostics& diagnostics;
  Cp932Encoder& encoder;
};

// `unit.file` must be set to the file's Diagnostics index.
void parse_script(std::string_view text, ParseContext& context, ScriptUnit& unit);

// Labels and message text are limited by the compiled formats.
inline constexpr size_t kLabelNameLimit = 255;
// Deeper nesting than this is refused before it can exhaust the stack.
inline constexpr int kNestingLimit = 64;

}  // namespace mv::mvcc
