// tokenise_sources FILES...: the reference beside a compile in full_game.sh. Reads every file and
// splits each line into tokens with the compiler's own lexer, the least any compile must do, and
// prints the lines and tokens it saw.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "mvcc/compiler.h"
#include "mvcc/lexer.h"

int main(int argc, char** argv) {
  mv::mvcc::Diagnostics diagnostics;
  mv::mvcc::Cp932Encoder encoder;
  mv::mvcc::LexContext context{diagnostics, encoder};
  std::vector<mv::mvcc::Token> tokens;
  size_t lines = 0;
  size_t count = 0;
  for (int i = 1; i < argc; i++) {
    const std::optional<std::string> text = mv::mvcc::read_source_file(argv[i]);
    if (!text) {
      std::fprintf(stderr, "tokenise_sources: cannot read %s\n", argv[i]);
      return 1;
    }
    const std::string_view all = *text;
    for (size_t start = 0; start < all.size();) {
      size_t end = all.find('\n', start);
      if (end == std::string_view::npos) end = all.size();
      tokens.clear();
      lines++;
      mv::mvcc::lex_line(all.substr(start, end - start), {i - 1, static_cast<int>(lines), 1},
                         context, tokens);
      count += tokens.size();
      start = end + 1;
    }
  }
  std::printf("%zu lines, %zu tokens\n", lines, count);
  return 0;
}
