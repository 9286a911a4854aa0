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

bool has_block_at(const std::vector<uint8_t>& image, size_t at) {
  return at + kAppendedBlockSize <= image.size() &&
         std::memcmp(&image[at], kAppendedBlockTag, 4) == 0;
}

}  // namespace

bool append_archive(std::vector<uint8_t> engine, std::span<const uint8_t> pack,
                    std::vector<uint8_t>& out, std::string& error) {
  if (!has_pack_magic(pack)) {
    error = "the pack does not start with the pack magic";
    return false;
  }
  auto find_field = [&]() {
    return std::search(engine.begin(), engine.end(), std::begin(kRecordedSizeTag),
                       std::end(kRecordedSizeTag));
  };
  auto field = find_field();
  if (field == engine.end()) {
    error = "no recorded-size field: not a MORVEL engine executable";
    return false;
  }
  size_t size_at = static_cast<size_t>(field - engine.begin()) + sizeof kRecordedSizeTag;
  if (size_at + 4 > engine.size()) {
    error = "the recorded-size field is cut short";
    return false;
  }
  // An archive appended before is dropped, so appending again replaces it.
  uint32_t recorded = load_le32(&engine[size_at]);
  if (recorded != 4 && recorded > size_at + 4 && recorded < engine.size() &&
      has_block_at(engine, recorded)) {
    engine.resize(recorded);
    field = find_field();
  }
  if (std::search(field + 1, engine.end(), std::begin(kRecordedSizeTag),
                  std::end(kRecordedSizeTag)) != engine.end()) {
    error = "the recorded-size tag occurs more than once";
    return false;
  }
  if (engine.size() > INT32_MAX) {
    error = "the engine image passes 2 GiB";
    return false;
  }
  store_le32(&engine[size_at], static_cast<uint32_t>(engine.size()));
  out = std::move(engine);
  uint8_t block[kAppendedBlockSize];
  std::memcpy(block, kAppendedBlockTag, 4);
  store_le32(block + 4, kAppendedBlockSize);
  store_le32(block + 8, 0);
  out.insert(out.end(), block, block + kAppendedBlockSize);
  out.insert(out.end(), pack.begin(), pack.end());
  return true;
}

}  // namespace mv
