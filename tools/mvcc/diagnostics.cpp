/*
 * Collects errors and warnings with their places and turns them into one report. error() and
 * warning() count every message but store it only while fewer than kKeptLimit are held. text()
 * sorts the stored ones, prints up to kShownLimit of each severity and works out the unshown
 * number from the counters. A file is known by the index add_file() returns, which SourcePos
 * carries so that the name and the source line can be found again.
 */
#include "diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "code_page.h"

namespace mv::mvcc {

namespace {

// The bytes of one character as a terminal should show them: control characters (C0, DEL and
// C1) and bytes that are no UTF-8 become \xHH escapes; tabs stay when `keep_tab`.
std::string shown(std::string_view bytes, bool keep_tab) {
  // U+0080 to U+009F are encoded as C2 80 to C2 9F, so the lead byte and an upper bound on the
  // second byte are enough; C2 A0 and above pass through.
  auto c1 = [&] {
    return bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) == 0xC2 &&
           static_cast<unsigned char>(bytes[1]) < 0xA0;
  };
  unsigned char first = static_cast<unsigned char>(bytes[0]);
  // A valid character above 0x7F arrives with all its bytes, so a lone byte that high can only be
  // malformed.
  bool control = bytes.size() == 1 && (first < 0x20 || first >= 0x7F);
  if ((control && !(keep_tab && first == '\t')) || c1()) {
    std::string out;
    for (char b : bytes) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(b));
      out += hex;
    }
    return out;
  }
  return std::string(bytes);
}

// Calls `each(character bytes)` for every character of `text`; a byte that starts no UTF-8
// character is one character of its own.
template <typename Each>
void for_each_char(std::string_view text, Each each) {
  for (size_t i = 0; i < text.size();) {
    size_t n = utf8_char_length(text, i);
    // Without a step of at least one byte a malformed byte would loop forever.
    if (n == 0) n = 1;
    each(text.substr(i, n));
    i += n;
  }
}

std::string printable(std::string_view text) {
  std::string out;
  for_each_char(text, [&](std::string_view ch) { out += shown(ch, false); });
  return out;
}

}  // namespace

int Diagnostics::add_file(std::string name, std::string source) {
  file_names_.push_back(std::move(name));
  sources_.push_back(std::move(source));
  // Both vectors grow together, so this one index fits names and sources alike.
  return static_cast<int>(file_names_.size() - 1);
}

const std::string& Diagnostics::file_name(int file) const {
  // Static, because the caller gets a reference that must outlive the call.
  static const std::string kCommandLine = "mvcc";
  return file >= 0 && static_cast<size_t>(file) < file_names_.size()
             ? file_names_[static_cast<size_t>(file)]
             : kCommandLine;
}

void Diagnostics::error(SourcePos pos, std::string message) {
  error_count_++;
  // Both severities share the limit. The flag stops append_to_last() from adding a hint to an
  // older message when this one was dropped.
  last_kept_ = entries_.size() < kKeptLimit;
  if (last_kept_) entries_.push_back({Severity::Error, pos, std::move(message)});
}

void Diagnostics::warning(SourcePos pos, std::string message) {
  warning_count_++;
  last_kept_ = entries_.size() < kKeptLimit;
  if (last_kept_) entries_.push_back({Severity::Warning, pos, std::move(message)});
}

void Diagnostics::append_to_last(std::string_view text) {
  if (last_kept_ && !entries_.empty()) entries_.back().message += text;
}

std::string Diagnostics::format(const Diagnostic& d) const {
  std::string out = file_name(d.pos.file);
  // A message with no line shows the name alone, as in "mvcc: error: ...".
  if (d.pos.line > 0) {
    out += ':';
    out += std::to_string(d.pos.line);
    out += ':';
    out += std::to_string(d.pos.column);
  }
  out += d.severity == Severity::Error ? ": error: " : ": warning: ";
  out += d.message;
  // Escaping the finished line covers the file name too, and a newline inside a message becomes
  // \x0a, so the result stays one line.
  return printable(out);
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
  // Columns count characters; tabs stay tabs so the caret lines up however wide the terminal
  // shows them, and an escaped byte takes the width of its escape.
  std::string line;
  std::string caret;
  int column = 1;
  for_each_char(text, [&](std::string_view ch) {
    std::string s = shown(ch, true);
    line += s;
    // Pads only the characters before the column. For column 3 after "a" and an ESC byte the caret
    // gets 1 + 4 spaces, as ESC shows as \x1b; a valid multibyte character gets one space.
    if (column++ < pos.column) {
      caret += s == "\t" ? std::string("\t") : std::string(s.size() > ch.size() ? s.size() : 1, ' ');
    }
  });
  return " " + line + "\n " + caret + "^\n";
}

std::string Diagnostics::text() const {
  std::vector<const Diagnostic*> order;
  for (const Diagnostic& d : entries_) order.push_back(&d);
  // Columns are not compared; the stable sort keeps messages of one line in the order they were
  // reported. File -1 sorts first.
  std::stable_sort(order.begin(), order.end(), [](const Diagnostic* a, const Diagnostic* b) {
    if (a->pos.file != b->pos.file) return a->pos.file < b->pos.file;
    return a->pos.line < b->pos.line;
  });
  std::string out;
  size_t errors = 0;
  size_t warnings = 0;
  for (const Diagnostic* d : order) {
    size_t& shown_count = d->severity == Severity::Error ? errors : warnings;
    // Skips instead of stopping, since the other severity may still have room.
    if (shown_count == kShownLimit) continue;
    shown_count++;
    out += format(*d);
    out += '\n';
    out += excerpt(d->pos);
  }
  // The counters include messages that were never stored. With 25 errors and 3 warnings, 20 and 3
  // are shown and "5 more error(s)" remains.
  const size_t more_errors = error_count_ - errors;
  const size_t more_warnings = warning_count_ - warnings;
  if (more_errors > 0 || more_warnings > 0) {
    out += "mvcc: ";
    if (more_errors > 0) out += std::to_string(more_errors) + " more error(s)";
    if (more_errors > 0 && more_warnings > 0) out += " and ";
    if (more_warnings > 0) out += std::to_string(more_warnings) + " more warning(s)";
    out += " not shown; fix the ones above first\n";
  }
  return out;
}

}  // namespace mv::mvcc
