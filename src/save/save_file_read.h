// Finding one slot's record in a save file without trusting the file: the header, the slot's
// directory entry and the record header are checked against the file's size before the stream
// is read. The file is read through a callback so that the same checks serve files on disk and
// bytes in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "save/save_format.h"

namespace mv {

struct SaveFileSource {
  // Copies `size` bytes at `offset`; false when they cannot be read.
  bool (*read_at)(void* context, uint64_t offset, void* out, size_t size) = nullptr;
  void* context = nullptr;
  uint64_t file_size = 0;
};

struct SlotRecord {
  uint8_t kind = 0;
  uint32_t plain_size = 0;
  std::vector<uint8_t> stream;
};

// Checks magic (108030) and version (108040) of the first 8 bytes of a file of `file_size`.
SaveFault check_save_header(std::span<const uint8_t> head, uint64_t file_size);

// Reads slot `slot`'s record: 108030, 108040, 102110 when the slot is not in the file, 900000
// when the entry or the record lies outside the file, overlaps the header or names another slot,
// or its plain size is more than its stream can hold; 100010 when the stream buffer cannot be
// had.
SaveFault read_slot_record(const SaveFileSource& source, int slot, SlotRecord& record);

// A source over bytes in memory.
SaveFileSource memory_source(std::span<const uint8_t>& bytes);

}  // namespace mv
