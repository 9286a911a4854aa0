// The bytes of a save file after the pending slots are written to it. A missing file gets a new
// one; into an existing file the records are appended when none of their slots is there yet,
// otherwise the whole file is rewritten with the replacements in place. The caller writes the
// result over the old file in one step, so the old file is never changed in place.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "save/pending_slots.h"
#include "save/save_format.h"

namespace mv {

// One record found by walking a file from its first record offset.
struct RecordSpan {
  uint32_t slot = 0;
  uint64_t offset = 0;
  uint64_t size = 0;  // header and stream
};

struct SaveLayout {
  uint32_t record_count = 0;  // as the header says
  std::vector<RecordSpan> records;  // in file order
};

// Checks a whole existing file: magic (108030), version (108040), then 900000 when its records
// do not follow one another up to its end, name a slot twice or outside 1..1024, or disagree
// with its directory.
SaveFault parse_save_layout(std::span<const uint8_t> file, SaveLayout& layout);

// The new file: from nothing when `old_file` is null, else from the old file's bytes. Faults are
// those of parse_save_layout, and 100010 when the new file's buffer cannot be had.
SaveFault build_save_file(const std::vector<uint8_t>* old_file, const PendingSlots& pending,
                          std::vector<uint8_t>& out);

}  // namespace mv
