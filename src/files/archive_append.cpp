// Writing an archive behind an engine executable, for the pack tool. Kept apart from the
// detection so the engine's image holds the recorded-size tag only once, in its field.
#include <algorithm>
#include <cstring>

#include "common/byte_reader.h"
#include "files/appended_archive.h"
#include "files/embedded_resource.h"
#include "files/pack_format.h"

namespace mv {

namespace {

constexpr size_t kNotFound = SIZE_MAX;

// The first position at or after `from` where `tag` starts, or kNotFound.
template <size_t N>
size_t find_bytes(const std::vector<uint8_t>& image, size_t from, const uint8_t (&tag)[N]) {
  while (from + N <= image.size()) {
    const void* hit = std::memchr(image.data() + from, tag[0], image.size() - from - N + 1);
    if (hit == nullptr) {
      return kNotFound;
    }
    const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - image.data());
    if (std::memcmp(image.data() + at, tag, N) == 0) {
      return at;
    }
    from = at + 1;
  }
  return kNotFound;
}

bool has_block_at(const std::vector<uint8_t>& image, size_t at) {
  return at + kAppendedBlockSize <= image.size() &&
         std::memcmp(&image[at], kAppendedBlockTag, 4) == 0;
}

}  // namespace

bool make_appended_head(std::vector<uint8_t>& engine, std::string& error) {
  auto find_field = [&](size_t from) { return find_bytes(engine, from, kRecordedSizeTag); };
  size_t field = find_field(0);
  if (field == kNotFound) {
    error = "no recorded-size field: not a MORVEL engine executable";
    return false;
  }
  size_t size_at = field + sizeof kRecordedSizeTag;
  if (size_at + 4 > engine.size()) {
    error = "the recorded-size field is cut short";
    return false;
  }
  // An archive appended before is dropped, so appending again replaces it.
  uint32_t recorded = load_le32(&engine[size_at]);
  if (recorded != 4 && recorded > size_at + 4 && recorded < engine.size() &&
      has_block_at(engine, recorded)) {
    engine.resize(recorded);
    field = find_field(0);
  }
  if (find_field(field + 1) != kNotFound) {
    error = "the recorded-size tag occurs more than once";
    return false;
  }
  if (engine.size() > INT32_MAX) {
    error = "the engine image passes 2 GiB";
    return false;
  }
  store_le32(&engine[size_at], static_cast<uint32_t>(engine.size()));
  uint8_t block[kAppendedBlockSize];
  std::memcpy(block, kAppendedBlockTag, 4);
  store_le32(block + 4, kAppendedBlockSize);
  store_le32(block + 8, 0);
  engine.insert(engine.end(), block, block + kAppendedBlockSize);
  return true;
}

bool append_archive(std::vector<uint8_t> engine, std::span<const uint8_t> pack,
                    std::vector<uint8_t>& out, std::string& error) {
  if (!has_pack_magic(pack)) {
    error = "the pack does not start with the pack magic";
    return false;
  }
  if (!make_appended_head(engine, error)) {
    return false;
  }
  out = std::move(engine);
  out.insert(out.end(), pack.begin(), pack.end());
  return true;
}

}  // namespace mv
