/*
 * Judges whether data is worth deflating, either from the extension alone or by compressing a
 * sample and comparing sizes.
 */
#include "files/compressed_formats.h"

#include <zlib.h>

#include <array>
#include <vector>

#include "common/sjis.h"

namespace mv {

namespace {

// Formats whose own coding leaves deflate nothing to find. BMP, WAV, PSD and texts are not here:
// they shrink.
constexpr std::array<std::string_view, 27> kCompressedExtensions = {
    ".png", ".jpg", ".jpeg", ".gif", ".webp", ".ogg", ".oga", ".opus", ".mp3", ".m4a",
    ".aac", ".flac", ".ogv", ".mpg", ".mpeg", ".mp4", ".m4v", ".webm", ".mkv", ".mov",
    ".wmv", ".flv", ".zip", ".gz",  ".xz",   ".bz2", ".7z"};

}  // namespace

bool compressed_by_name(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    return false;
  }
  // Only the part from the last dot counts: "a.tar.GZ" is looked up as ".gz".
  const std::string extension = sjis_lowered(name.substr(dot));
  for (std::string_view known : kCompressedExtensions) {
    if (extension == known) {
      return true;
    }
  }
  return false;
}

bool start_shrinks(std::span<const uint8_t> start) {
  if (start.size() > kCompressTrialSize) {
    start = start.first(kCompressTrialSize);
  }
  // The worst-case size, so even data that grows fits the buffer.
  uLongf size = compressBound(static_cast<uLong>(start.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, start.data(), static_cast<uLong>(start.size()), 1) != Z_OK) {
    return false;
  }
  // For a full 65536-byte sample the saving must pass 2048 bytes: 63487 is accepted, 63488 is not.
  // An empty start gives false.
  return size + start.size() / 32 < start.size();
}

}  // namespace mv
