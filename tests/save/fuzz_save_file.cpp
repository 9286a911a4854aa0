// Arbitrary bytes standing as a save file: every slot a load could ask for is read, inflated and
// checked as a variable and as an image, and a write into the file is built. The same bytes are
// also checked as a payload themselves: a mutated stream fails zlib's own checksum, so the
// payload checks would otherwise see only the payloads of intact streams.
#include <cstdint>
#include <span>
#include <vector>

#include "save/image_payload.h"
#include "save/save_file_build.h"
#include "save/save_file_read.h"
#include "save/slot_stream.h"
#include "save/variable_payload.h"

namespace {

void check_payload(std::span<const uint8_t> payload) {
  mv::SavedImage image;
  if (!mv::check_image_payload(payload, image) &&
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    __builtin_trap();
  }
  for (uint8_t type = mv::kTypeInteger; type <= mv::kTypeText; type++) {
    for (bool whole : {false, true}) {
      mv::VariableTarget target;
      target.type = type;
      target.whole = whole;
      target.dimension_count = whole ? 2 : 0;
      target.dimension_sizes = {2, 3};
      mv::SavedValues values;
      if (mv::check_variable_payload(payload, target, values)) {
        continue;
      }
      size_t offset = 0;
      for (int64_t i = 0; i < values.count; i++) {
        if (type == mv::kTypeText) {
          mv::next_saved_text(values, offset);
        } else {
          mv::saved_integer(values, i);
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  check_payload(bytes);
  mv::SaveFileSource source = mv::memory_source(bytes);
  for (int slot = 1; slot <= mv::kSaveSlotCount; slot++) {
    mv::SlotRecord record;
    if (mv::read_slot_record(source, slot, record)) {
      continue;
    }
    std::vector<uint8_t> payload;
    if (mv::inflate_payload(record.stream, record.plain_size, payload) == mv::StreamResult::Ok) {
      check_payload(payload);
    }
  }
  std::vector<uint8_t> file(data, data + size);
  mv::PendingSlots pending;
  const uint8_t body[] = {'x'};
  mv::make_record_body(mv::kSlotKindVariable, body, pending.scratch, pending.bodies[4]);
  std::vector<uint8_t> out;
  if (!mv::build_save_file(&file, pending, out)) {
    mv::SaveLayout layout;
    if (mv::parse_save_layout(out, layout)) {
      __builtin_trap();  // a write must leave a file that parses
    }
  }
  return 0;
}
