// The comma-separated reader of CSV_READ and CSV_COUNT: one walk over the bytes that yields the
// fields in order, with a carriage-return marker after each line that held anything but blanks,
// quotes and commas.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mv {

// A field keeps at most this many bytes (cut before a double-byte character, never inside it).
inline constexpr size_t kCsvFieldLimit = 4095;

// The text stored for the end of a line that held something.
inline constexpr char kCsvLineMarker[] = "\r";

std::vector<std::string> csv_elements(std::span<const uint8_t> bytes);

}  // namespace mv
