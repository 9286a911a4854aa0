// What a source line is by its shape alone, before it is lexed: blank, a comment, a label, a
// block's close, a statement, or message text.
#pragma once

#include <cstddef>
#include <string_view>

namespace mv::mvcc {

enum class LineKind { Blank, Comment, Message, Label, Close, Statement };

// `trimmed` is the line without its leading blanks.
LineKind classify(std::string_view trimmed);

bool is_keyword(std::string_view word);
bool is_assign_op(std::string_view op);
bool blank(unsigned char c);
// Leading blanks of a line, in bytes (one column each).
size_t indent_of(std::string_view line);
// Bytes of the identifier at the start of `s` (0 when none starts there).
size_t word_length(std::string_view s);
// `name op` or `name[...] op`: the start of an assignment or of a keyword argument.
bool looks_like_assignment(std::string_view s);
// Nothing but blanks and perhaps a comment.
bool rest_is_empty(std::string_view s);

}  // namespace mv::mvcc
