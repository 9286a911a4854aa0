#include "diagnostics.h"

#include <utility>

namespace mv::mvcc {

int Diagnostics::add_file(std::string name) {
  file_names_.push_back(std::move(name));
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

std::string Diagnostics::format(const Diagnostic& d) const {
  std::string out = file_name(d.pos.file);
  if (d.pos.line > 0) {
    out += ":" + std::to_string(d.pos.line) + ":" + std::to_string(d.pos.column);
  }
  out += d.severity == Severity::Error ? ": error: " : ": warning: ";
  out += d.message;
  return out;
}

std::string Diagnostics::text() const {
  std::string out;
  for (const Diagnostic& d : entries_) {
    out += format(d);
    out += '\n';
  }
  return out;
}

}  // namespace mv::mvcc
