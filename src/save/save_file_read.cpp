/*
 * Reads one slot's record through a read callback, so the source can be a file or a span in
 * memory. The path runs from the file header to the slot's directory entry, then to the record
 * header and its stream, with offsets and sizes compared with the file size on the way. The record
 * is complete only when the returned fault is clear.
 */
#include "save/save_file_read.h"

#include <cstring>
#include <new>

#include "common/byte_reader.h"

namespace mv {

namespace {

bool read_memory(void* context, uint64_t offset, void* out, size_t size) {
  const auto* bytes = static_cast<const std::span<const uint8_t>*>(context);
  // The first test keeps the subtraction from wrapping, and subtracting avoids an offset + size
  // that could overflow.
  if (offset > bytes->size() || size > bytes->size() - offset) {
    return false;
  }
  if (size > 0) {
    std::memcpy(out, bytes->data() + offset, size);
  }
  return true;
}

}  // namespace

// The source keeps the address of the span object itself, so that object, not just its bytes, must
// outlive the source.
SaveFileSource memory_source(std::span<const uint8_t>& bytes) {
  return {read_memory, &bytes, bytes.size()};
}

// `head` needs just the first 8 bytes; the directory's presence is judged from file_size. A 6-byte
// file with the right magic is a version fault.
SaveFault check_save_header(std::span<const uint8_t> head, uint64_t file_size) {
  if (head.size() < 4 || file_size < 4 || std::memcmp(head.data(), kSaveMagic, 4) != 0) {
    return save_fault(kErrSaveMagic);
  }
  if (head.size() < 8 || file_size < 8 || load_le32(head.data() + 4) != kSaveVersion) {
    return save_fault(kErrSaveVersion);
  }
  if (file_size < kFirstRecordOffset) {
    return save_fault(kErrSaveMalformed, "the file ends inside its directory");
  }
  return {};
}

SaveFault read_slot_record(const SaveFileSource& source, int slot, SlotRecord& record) {
  uint8_t head[8] = {};
  size_t head_size = source.file_size < 8 ? static_cast<size_t>(source.file_size) : 8;
  if (!source.read_at(source.context, 0, head, head_size)) {
    return save_fault(kErrSaveMagic);
  }
  if (SaveFault fault = check_save_header({head, head_size}, source.file_size)) {
    return fault;
  }
  uint8_t entry[4];
  // The slot must already be within 1 to 1024. Slot 3 is read 8 bytes into the directory.
  if (!source.read_at(source.context, kSaveDirectoryOffset + 4 * static_cast<uint64_t>(slot - 1),
                      entry, sizeof entry)) {
    return save_fault(kErrSaveMalformed, "the directory cannot be read");
  }
  const uint64_t offset = load_le32(entry);
  if (offset == 0) {
    return save_fault(kErrSaveSlotMissing);
  }
  if (offset < kFirstRecordOffset) {
    return save_fault(kErrSaveMalformed, "a directory entry points into the header");
  }
  // Proves that a whole record header fits after the offset, which also keeps the subtraction in
  // the stream check below from wrapping.
  if (offset > source.file_size || source.file_size - offset < kRecordHeaderSize) {
    return save_fault(kErrSaveMalformed, "a directory entry points past the end of the file");
  }
  uint8_t header[kRecordHeaderSize];
  if (!source.read_at(source.context, offset, header, sizeof header)) {
    return save_fault(kErrSaveMalformed, "a record header cannot be read");
  }
  ByteReader r(header, sizeof header);
  const uint32_t stored_slot = r.u32();
  const uint8_t kind = r.u8();
  r.skip(3);
  const uint32_t stored_size = r.u32();
  const uint32_t plain_size = r.u32();
  if (stored_slot != static_cast<uint32_t>(slot)) {
    return save_fault(kErrSaveMalformed, "a directory entry points at another slot's record");
  }
  if (stored_size > source.file_size - offset - kRecordHeaderSize) {
    return save_fault(kErrSaveMalformed, "a record's stream runs past the end of the file");
  }
  if (plain_size > stored_size * kMaxInflateRatio + kInflateSlack) {
    return save_fault(kErrSaveMalformed, "a record's plain size is more than its stream holds");
  }
  try {
    record.stream.resize(stored_size);
  } catch (const std::bad_alloc&) {
    return save_fault(kErrSaveOutOfMemory);
  }
  if (!source.read_at(source.context, offset + kRecordHeaderSize, record.stream.data(),
                      stored_size)) {
    return save_fault(kErrSaveMalformed, "a record's stream cannot be read");
  }
  // Set after the stream has been read, so a failed read leaves these two fields as they were.
  record.kind = kind;
  record.plain_size = plain_size;
  return {};
}

}  // namespace mv
