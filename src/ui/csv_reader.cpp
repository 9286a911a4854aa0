#include "ui/csv_reader.h"

#include <string_view>

#include "common/sjis.h"

namespace mv {

namespace {

void store(std::vector<std::string>& out, std::span<const uint8_t> bytes, size_t from, size_t to) {
  std::string_view field(reinterpret_cast<const char*>(bytes.data()) + from, to - from);
  out.emplace_back(sjis_prefix(field, kCsvFieldLimit));
}

// The length of the line end at `p`, 0 when there is none.
size_t line_end_at(std::span<const uint8_t> bytes, size_t p) {
  if (bytes[p] == '\r') {
    return p + 1 < bytes.size() && bytes[p + 1] == '\n' ? 2 : 1;
  }
  return bytes[p] == '\n' ? 1 : 0;
}

}  // namespace

std::vector<std::string> csv_elements(std::span<const uint8_t> bytes) {
  std::vector<std::string> out;
  size_t start = 0;
  size_t p = 0;
  bool double_quoted = false;
  bool single_quoted = false;  // kept across lines
  bool field_begun = false;
  bool line_empty = true;
  bool comma_seen = false;
  while (p < bytes.size()) {
    const uint8_t c = bytes[p];
    if (c == ',' && !double_quoted && !single_quoted) {
      store(out, bytes, start, p);
      comma_seen = true;
      start = ++p;
      field_begun = false;
    } else if (size_t end = line_end_at(bytes, p); end != 0) {
      if (comma_seen) {
        store(out, bytes, start, p);
        comma_seen = false;
      }
      if (!line_empty) {
        out.emplace_back(kCsvLineMarker);
      }
      p += end;
      start = p;
      field_begun = false;
      double_quoted = false;
      line_empty = true;
    } else if (c == '"') {
      double_quoted = !double_quoted;
      p++;
    } else if (c == '\'') {
      single_quoted = !single_quoted;
      p++;
    } else if (field_begun || (c != ' ' && c != '\t')) {
      field_begun = true;
      line_empty = false;
      // A lead byte at the very end has no trail byte to take.
      p += sjis_is_lead(c) && p + 1 < bytes.size() ? 2 : 1;
    } else {
      start = ++p;  // leading blanks are not part of the field
    }
  }
  return out;
}

}  // namespace mv
