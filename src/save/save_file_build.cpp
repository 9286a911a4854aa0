/*
 * Builds the bytes of a save file in memory from the pending bodies and, when there is one, the
 * old file. An old file is first walked record by record and has to agree with its directory,
 * because the later steps copy by those offsets. Then one of three paths runs: a new file, an
 * append, or a rewrite when a pending slot is already in the file. All three note record offsets
 * in a directory array while records are placed, and store the count and directory last, when the
 * offsets are known.
 */
#include "save/save_file_build.h"

#include <array>
#include <cstring>
#include <new>

#include "common/byte_reader.h"
#include "save/save_file_read.h"

namespace mv {

namespace {

using Directory = std::array<uint32_t, kSaveSlotCount>;

// The data must not lie inside `out`, since the insert may move the buffer it is read from.
void append_bytes(std::vector<uint8_t>& out, const uint8_t* data, size_t size) {
  out.insert(out.end(), data, data + size);
}

// The offset is taken before the append, so it points at the slot number that starts the record.
// In a new file whose first pending slot is 5, directory[4] becomes kFirstRecordOffset.
void append_pending_record(std::vector<uint8_t>& out, Directory& directory, int slot,
                           const std::vector<uint8_t>& body) {
  directory[static_cast<size_t>(slot - 1)] = static_cast<uint32_t>(out.size());
  uint8_t number[4];
  store_le32(number, static_cast<uint32_t>(slot));
  append_bytes(out, number, sizeof number);
  append_bytes(out, body.data(), body.size());
}

// The other header fields stay as the old file had them.
void store_count_and_directory(std::vector<uint8_t>& out, uint32_t count,
                               const Directory& directory) {
  // Overwrites bytes in place, so `out` must already reach kFirstRecordOffset. The entry for slot
  // 3 lies 8 bytes into the directory.
  store_le32(out.data() + 8, count);
  for (size_t i = 0; i < directory.size(); i++) {
    store_le32(out.data() + kSaveDirectoryOffset + 4 * i, directory[i]);
  }
}

// The 4 is the slot number that a body lacks: bodies of 100 and 50 bytes count as 158.
uint64_t pending_bytes(const PendingSlots& pending) {
  uint64_t total = 0;
  for (const std::vector<uint8_t>& body : pending.bodies) {
    total += body.empty() ? 0 : 4 + body.size();
  }
  return total;
}

bool any_pending_in_file(const PendingSlots& pending, const Directory& directory) {
  for (int slot = 1; slot <= kSaveSlotCount; slot++) {
    if (!pending_body(pending, slot).empty() && directory[static_cast<size_t>(slot - 1)] != 0) {
      return true;
    }
  }
  return false;
}

// Reads without a bounds check; the callers run it after check_save_header has found the file long
// enough for its directory.
Directory read_directory(std::span<const uint8_t> file) {
  Directory directory{};
  for (size_t i = 0; i < directory.size(); i++) {
    directory[i] = load_le32(file.data() + kSaveDirectoryOffset + 4 * i);
  }
  return directory;
}

// The slots of the pending bodies, appended after `out` in slot order; returns how many.
uint32_t append_remaining(std::vector<uint8_t>& out, Directory& directory,
                          const PendingSlots& pending, const std::array<bool, kSaveSlotCount>& done) {
  // `done` marks slots the rewrite has already placed. The other two paths pass it all false, so
  // there each pending body is appended.
  uint32_t appended = 0;
  for (int slot = 1; slot <= kSaveSlotCount; slot++) {
    const std::vector<uint8_t>& body = pending_body(pending, slot);
    if (!body.empty() && !done[static_cast<size_t>(slot - 1)]) {
      append_pending_record(out, directory, slot, body);
      appended++;
    }
  }
  return appended;
}

// Directory entries are 32-bit.
SaveFault fits_offsets(const std::vector<uint8_t>& out) {
  // Offsets were cast to 32 bits while the records were placed. They are below the final size, so
  // this one test at the end rejects any file in which a cast lost bits.
  if (out.size() > UINT32_MAX) {
    return save_fault(kErrSaveMalformed, "the save file would grow past 4 GiB");
  }
  return {};
}

}  // namespace

SaveFault parse_save_layout(std::span<const uint8_t> file, SaveLayout& layout) {
  if (SaveFault fault = check_save_header(file, file.size())) {
    return fault;
  }
  layout.record_count = load_le32(file.data() + 8);
  layout.records.clear();
  const Directory directory = read_directory(file);
  std::array<bool, kSaveSlotCount> seen{};
  ByteReader r(file);
  r.seek(kFirstRecordOffset);
  while (r.remaining() > 0) {
    const uint64_t offset = r.offset();
    // Once a full header is known to remain, the reads and 4-byte skips below cannot run out; the
    // stream length is the one step still to be checked. Each round consumes at least a header, so
    // the walk ends.
    if (r.remaining() < kRecordHeaderSize) {
      return save_fault(kErrSaveMalformed, "the last record is cut short");
    }
    const uint32_t slot = r.u32();
    r.skip(4);
    const uint32_t stored = r.u32();
    r.skip(4);
    if (!r.skip(stored)) {
      return save_fault(kErrSaveMalformed, "a record's stream runs past the end of the file");
    }
    // Has to precede the lookups by slot - 1: slot 0 would wrap to 4294967295.
    if (!slot_in_range(slot)) {
      return save_fault(kErrSaveMalformed, "a record holds a slot number outside 1 to 1024");
    }
    if (seen[slot - 1]) {
      return save_fault(kErrSaveMalformed, "two records hold the same slot");
    }
    // Also catches a record whose entry is 0, since no record starts at offset 0.
    if (directory[slot - 1] != offset) {
      return save_fault(kErrSaveMalformed, "a record and the directory disagree");
    }
    seen[slot - 1] = true;
    layout.records.push_back({slot, offset, kRecordHeaderSize + uint64_t{stored}});
  }
  // The reverse check: the walk proved that records have entries, this proves that used entries
  // have records.
  for (size_t i = 0; i < directory.size(); i++) {
    if (directory[i] != 0 && !seen[i]) {
      return save_fault(kErrSaveMalformed, "a directory entry points at no record");
    }
  }
  return {};
}

SaveFault build_save_file(const std::vector<uint8_t>* old_file, const PendingSlots& pending,
                          std::vector<uint8_t>& out) {
  SaveLayout layout;
  if (old_file != nullptr) {
    if (SaveFault fault = parse_save_layout(*old_file, layout)) {
      return fault;
    }
  }
  try {
    out.clear();
    // An upper bound, because a rewrite counts replaced records here but does not copy them.
    out.reserve((old_file != nullptr ? old_file->size() : kFirstRecordOffset) +
                pending_bytes(pending));
    std::array<bool, kSaveSlotCount> done{};
    if (old_file == nullptr) {
      // The resize fills with zeros, and a zero entry means the slot is not in the file.
      out.resize(kFirstRecordOffset);
      Directory directory{};
      std::memcpy(out.data(), kSaveMagic, 4);
      store_le32(out.data() + 4, kSaveVersion);
      store_le32(out.data() + 12, kSaveSlotCount);
      uint32_t count = append_remaining(out, directory, pending, done);
      store_count_and_directory(out, count, directory);
      return fits_offsets(out);
    }
    Directory directory = read_directory(*old_file);
    // With no slot in common the old bytes are copied unchanged, so their directory entries stay
    // valid and just the new ones are added.
    if (!any_pending_in_file(pending, directory)) {
      out = *old_file;
      uint32_t count = layout.record_count + append_remaining(out, directory, pending, done);
      store_count_and_directory(out, count, directory);
      return fits_offsets(out);
    }
    // Rewrite: the header as it was, the records in their old order with the pending ones in
    // place of the old, then the new slots.
    append_bytes(out, old_file->data(), kSaveHeaderSize);
    out.resize(kFirstRecordOffset);
    // The old offsets no longer hold: if a 100-byte record is replaced by one of 60, the records
    // after it move 40 bytes forward.
    directory.fill(0);
    for (const RecordSpan& record : layout.records) {
      const std::vector<uint8_t>& body = pending_body(pending, static_cast<int>(record.slot));
      if (!body.empty()) {
        append_pending_record(out, directory, static_cast<int>(record.slot), body);
        // Keeps append_remaining from adding the slot a second time and counting it as new. With 3
        // old records and pending slots 2, already there, and 9, the count becomes 3 + 1 = 4.
        done[record.slot - 1] = true;
      } else {
        directory[record.slot - 1] = static_cast<uint32_t>(out.size());
        append_bytes(out, old_file->data() + record.offset, record.size);
      }
    }
    uint32_t count = layout.record_count + append_remaining(out, directory, pending, done);
    store_count_and_directory(out, count, directory);
    return fits_offsets(out);
  } catch (const std::bad_alloc&) {
    return save_fault(kErrSaveOutOfMemory);
  }
}

}  // namespace mv
