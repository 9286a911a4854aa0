#include "diagnostics.h"

#include <utility>

namespace mv::mvcc {

int Diagnostics::add_file(std::string name, std::string source) {
  file_names_.push_back(std::move(name));
  sources_.push_back(std::move(source));
  return static_cast<int>(file_names_.size() - 1);
}

const std::string& Diagnostics::file_name(int file) const {
  static const std::string kCommandLine = "mvcc";
  return file >= 0 && static_cast<size_t>(file) < file_names_.size()
             ? file_names_[static_cast<size_t>(file)]
             : kCommandLine;
}

void Diagnostics::error(SourcePos pos, std::string message) {
  error_count_++;
  if (error_count_ > kErrorLimit) {
    return;
  }
  if (error_count_ == kErrorLimit) {
    message += " (too many errors; stopping here)";
  }
  entries_.push_back({Severity::Error, pos, std::move(message)});
}

void Diagnostics::warning(SourcePos pos, std::string message) {
  warning_count_++;
  if (warning_count_ <= kErrorLimit) {
    entries_.push_back({Severity::Warning, pos, std::move(message)});
  }
}

void Diagnostics::append_to_last(std::string_view text) {
  if (!entries_.empty()) entries_.back().message += text;
}

std::string Diagnostics::format(const Diagnostic& d) const {
  std::string out = file_name(d.pos.file);
  if (d.pos.line > 0) {
    out += ":" + std::to_string(d.pos.line) + ":" + std::to_string(d.pos.column);
  }
  out += d.severity == Severity::Error ? ": error: " : ": warning: ";
  out += d.message;
  return out;
}

std::string Diagnostics::excerpt(const SourcePos& pos) const {
  if (pos.file < 0 || static_cast<size_t>(pos.file) >= sources_.size() || pos.line <= 0 ||
      pos.column <= 0) {
    return {};
  }
  const std::string& source = sources_[static_cast<size_t>(pos.file)];
  size_t start = 0;
  for (int line = 1; line < pos.line; line++) {
    start = source.find('\n', start);
    if (start == std::string::npos) {
      return {};
    }
    start++;
  }
  size_t end = source.find('\n', start);
  std::string text = source.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (!text.empty() && text.back() == '\r') {
    text.pop_back();
  }
  // Columns count characters: step over UTF-8 continuation bytes; tabs stay tabs so the caret
  // lines up however wide the terminal shows them.
  std::string caret;
  int column = 1;
  for (size_t i = 0; i < text.size() && column < pos.column; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) {
      continue;
    }
    caret += c == '\t' ? '\t' : ' ';
    column++;
  }
  return " " + text + "\n " + caret + "^\n";
}

std::string Diagnostics::text() const {
  std::string out;
  for (const Diagnostic& d : entries_) {
    out += format(d);
    out += '\n';
    out += excerpt(d.pos);
  }
  return out;
}

}  // namespace mv::mvcc
