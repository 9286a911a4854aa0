/*
 * Checks how csv_elements turns raw bytes into one flat list of strings, in which a marker element
 * can close a line. A table of inputs covers commas, quotes, blanks, line ends and double-byte
 * characters, and a second test covers the length limit. Both go through read, which passes the
 * text's bytes as a span.
 */
#include "ui/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv {
namespace {

std::vector<std::string> read(const std::string& text) {
  return csv_elements(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST(CsvReader, FieldsAndLineMarkersFollowTheWalk) {
  const std::string cr = kCsvLineMarker;
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> elements;
  } cases[] = {
      {"two lines, the second without a comma", "a,b\r\nc\r\n", {"a", "b", cr, cr}},
      {"only a comma: two empty fields, no marker", ",\n", {"", ""}},
      {"a line of blanks gives nothing", "  \t \r\n", {}},
      {"an empty file", "", {}},
      {"leading blanks are skipped, inner ones kept", "  a b , c\n", {"a b ", "c", cr}},
      {"single quotes keep commas together", "x,'a,b',y\n", {"x", "'a,b'", "y", cr}},
      {"an open single quote keeps the next line's comma from separating", "x,'a\nb,c'\nd,e\n",
       {"x", "'a", cr, cr, "d", "e", cr}},
      {"a double-quoted comma does not separate; the quote ends with the line", "\"a,\nb,c\n",
       {cr, "b", "c", cr}},
      {"a lone CR ends a line", "a,b\rc,d\r", {"a", "b", cr, "c", "d", cr}},
      {"the last line without a line end loses its last field", "a,b\nc,d", {"a", "b", cr, "c"}},
      {"quotes alone make no marker", "\"\"\n", {}},
      {"a double-byte character with a comma as trail byte", "\x81,\x81,,x\n",
       {"\x81,\x81,", "x", cr}},
      {"a lead byte at the very end", "a,\x81", {"a"}},
  };
  // Commas decide what enters the list: the line a,b gives a, b and the marker, while a line
  // holding just c leaves the marker alone.
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.text), c.elements) << c.what;
  }
}

TEST(CsvReader, LongFieldsAreCutWholeCharacters) {
  std::string field(kCsvFieldLimit - 1, 'a');
  field += "\x82\xA0\x82\xA0";  // the first character would end one byte past the limit
  // Limit - 1 letters plus a two-byte character make limit + 1 bytes, so the whole character goes
  // rather than leaving its lead byte behind.
  std::vector<std::string> got = read(field + ",\n");
  ASSERT_EQ(got.size(), 3u);  // the field, the empty one after the comma, the marker
  EXPECT_EQ(got[0], std::string(kCsvFieldLimit - 1, 'a'));
}

}  // namespace
}  // namespace mv
