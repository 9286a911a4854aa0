// Compiler messages in the form C compilers use, `file:line:col: error: message`, collected so
// that one run reports every fault it finds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mv::mvcc {

// A place in a source file; lines and columns count from 1, columns in characters.
struct SourcePos {
  int file = -1;  // index into Diagnostics::file_names; -1 for the command line
  int line = 0;
  int column = 0;
};

enum class Severity { Error, Warning };

struct Diagnostic {
  Severity severity = Severity::Error;
  SourcePos pos;
  std::string message;
};

class Diagnostics {
 public:
  // Messages shown of each severity; the rest are counted. A binary file given as a script
  // would otherwise fill the terminal and bury the first fault.
  static constexpr size_t kShownLimit = 20;
  // Messages kept, so that memory stays bounded however broken the input is.
  static constexpr size_t kKeptLimit = 10000;

  // `source` is the file's text, shown under each message about it.
  int add_file(std::string name, std::string source = {});
  const std::string& file_name(int file) const;

  void error(SourcePos pos, std::string message);
  void warning(SourcePos pos, std::string message);
  // Adds a hint to the message reported last.
  void append_to_last(std::string_view text);

  size_t error_count() const { return error_count_; }
  size_t warning_count() const { return warning_count_; }
  const std::vector<Diagnostic>& all() const { return entries_; }

  // The message's one line: `file:line:col: error: message`.
  std::string format(const Diagnostic& d) const;
  // The messages in file and line order, each followed by its source line and a caret under its
  // column when the source is known, at most kShownLimit of each severity, then a line that
  // counts the rest. Control bytes and bytes that are no UTF-8 are shown as \x1b-style escapes,
  // so a script never reaches the terminal's own controls.
  std::string text() const;

 private:
  // The source line `line` (from 1) of a file with a caret line under `column`; empty when the
  // source or the line is not known.
  std::string excerpt(const SourcePos& pos) const;

  std::vector<std::string> file_names_;
  std::vector<std::string> sources_;
  std::vector<Diagnostic> entries_;
  size_t error_count_ = 0;
  size_t warning_count_ = 0;
  bool last_kept_ = false;  // whether the message reported last was kept (append_to_last)
};

}  // namespace mv::mvcc
