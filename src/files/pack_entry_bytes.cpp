/*
 * Gets one entry's plain bytes out of an open pack. read_entry_bytes first settles from the fields
 * alone whether the entry can be real, then reads the stored bytes and either checks them against
 * the checksum (stored entries) or inflates them (zlib entries). Damage in either kind leads to
 * verify_and_repair, which mends the stored buffer in memory from the record behind it; a mended
 * zlib stream is then inflated a second time. Failures come back as an EntryFault and leave the
 * output empty.
 */
#include "files/pack_entry_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "common/byte_reader.h"
#include "files/pack_compress.h"
#include "files/pack_file.h"
#include "files/recovery_record.h"

namespace mv {

namespace {

// deflate's best case is about 1032:1; a plain size beyond that is damage.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr size_t kFirstOutputChunk = size_t{64} << 10;

// Turns a failed allocation into false, so that inflate_entry can still reach inflateEnd and
// report kNoMemory.
bool grow(std::vector<uint8_t>& buffer, size_t size) {
  try {
    buffer.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// 0 intact, 1 repaired, -1 damaged beyond repair. `record_start` is the file position right
// behind the stored bytes.
int verify_and_repair(std::FILE* f, uint64_t record_start, uint64_t file_size,
                      std::span<uint8_t> stored, uint32_t checksum, EntryReadResult& result) {
  if (zlib_adler32(1, stored) == checksum) {
    return 0;
  }
  std::vector<uint8_t> head;
  // A pack's last entry may have nothing behind it, so a header that does not fit counts as no
  // record.
  if (record_start + kRecoveryHeaderSize > file_size ||
      !read_at(f, record_start, kRecoveryHeaderSize, head)) {
    return -1;  // no room for a record
  }
  ByteReader r(head);
  uint32_t parity_size = r.u32();
  uint32_t blocks = r.u32();
  if (parity_size != kRecoveryBlockSize) {
    return -1;  // 0: no record; anything else is damage
  }
  // Set before the remaining checks, so a record that turns out to be unusable still counts as
  // damage found.
  result.damage_found = true;
  // The block count has to follow from the stored size, because it decides both how much is read
  // next and where the body is split.
  if (blocks != recovery_block_count(stored.size()) ||
      record_start + kRecoveryHeaderSize + recovery_body_size(blocks) > file_size) {
    return -1;
  }
  std::vector<uint8_t> body;
  if (!read_at(f, record_start + kRecoveryHeaderSize, recovery_body_size(blocks), body)) {
    return -1;
  }
  std::span<const uint8_t> all(body);
  // The body opens with two bytes for each block and the rest is parity: with 3 blocks, the first
  // 6 bytes are split off. The repair writes into `stored` itself, which the caller goes on to
  // use.
  repair_blocks(stored, all.first(size_t{blocks} * 2), all.subspan(size_t{blocks} * 2));
  // Only a matching sum over the whole data proves the repair; the record may be damaged too.
  if (zlib_adler32(1, stored) != checksum) {
    return -1;
  }
  result.repaired = true;
  return 1;
}

EntryFault fault_of(InflateResult r) {
  switch (r) {
    case InflateResult::kOk:
      return EntryFault::kNone;
    case InflateResult::kDamaged:
      return EntryFault::kDamaged;
    case InflateResult::kTooLong:
      return EntryFault::kTooLong;
    case InflateResult::kNoMemory:
      return EntryFault::kNoMemory;
  }
  return EntryFault::kInflateFailed;
}

}  // namespace

// The extra 1024 bytes leave room for very short streams: 10 stored bytes allow 10 * 1032 + 1024 =
// 11344.
uint64_t max_inflated_size(uint32_t stored_size) {
  return uint64_t{stored_size} * kMaxInflateRatio + kRecoveryBlockSize;
}

InflateResult inflate_entry(std::span<const uint8_t> stream, uint32_t plain_size,
                            std::vector<uint8_t>& out) {
  out.clear();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    return InflateResult::kNoMemory;
  }
  // zlib declares next_in without const but only reads through it.
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(std::min<size_t>(stream.size(), UINT32_MAX));
  InflateResult result = InflateResult::kDamaged;
  size_t produced = 0;
  for (;;) {
    if (produced == out.size()) {
      // A plain size of 0 gets here on the first pass, so an empty entry still needs a stream that
      // reaches its end mark.
      if (out.size() == plain_size) {
        // Full: one more byte of output means the stream is longer than the entry says.
        uint8_t extra = 0;
        z.next_out = &extra;
        z.avail_out = 1;
        int code = inflate(&z, Z_NO_FLUSH);
        if (z.avail_out == 0) {
          result = InflateResult::kTooLong;
        } else if (code == Z_STREAM_END) {
          result = InflateResult::kOk;
        }
        break;
      }
      // Doubles from 64 KiB and stops at the plain size: 200000 bytes are reached as 65536,
      // 131072, 200000.
      size_t next = std::min<size_t>(plain_size, std::max(kFirstOutputChunk, out.size() * 2));
      if (!grow(out, next)) {
        result = InflateResult::kNoMemory;
        break;
      }
    }
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(out.size() - produced);
    int code = inflate(&z, Z_NO_FLUSH);
    produced = out.size() - z.avail_out;
    if (code == Z_STREAM_END) {
      // A stream that ends early is damage, even though zlib itself is content with it.
      result = produced == plain_size ? InflateResult::kOk : InflateResult::kDamaged;
      break;
    }
    if (code == Z_MEM_ERROR) {
      result = InflateResult::kNoMemory;
      break;
    }
    // Z_BUF_ERROR with room left in the output means that the input has run out.
    if (code != Z_OK && !(code == Z_BUF_ERROR && z.avail_out == 0)) {
      break;  // a corrupt stream, or one that ends before its end mark
    }
  }
  inflateEnd(&z);
  if (result != InflateResult::kOk) {
    out.clear();
    out.shrink_to_fit();
  }
  return result;
}

EntryReadResult read_entry_bytes(std::FILE* f, uint64_t base, uint64_t file_size,
                                 const PackEntryFields& fields, std::vector<uint8_t>& out) {
  EntryReadResult result;
  out.clear();
  const uint64_t pack_size = file_size > base ? file_size - base : 0;
  // Has to come before the size checks: entry_data_in_pack lets unknown compression through, and
  // stored_byte_count would treat it as stored.
  if (fields.compression != kCompressionStored && fields.compression != kCompressionZlib) {
    result.fault = EntryFault::kUnknownCompression;
    return result;
  }
  const uint32_t stored_size = stored_byte_count(fields);
  // Sizes are refused before anything is allocated for them. The INT32_MAX limit lets the loader
  // keep the plain size in an int32_t.
  if (!entry_data_in_pack(fields, pack_size) || fields.plain_size > INT32_MAX ||
      (fields.compression == kCompressionZlib &&
       fields.plain_size > max_inflated_size(stored_size))) {
    result.fault = EntryFault::kOutsidePack;
    return result;
  }
  const uint64_t data_start = base + fields.data_offset;
  const uint64_t record_start = data_start + stored_size;
  std::vector<uint8_t> stored;
  try {
    // Reserving here catches a failed allocation; read_at then resizes within this capacity.
    stored.reserve(stored_size);
  } catch (const std::bad_alloc&) {
    result.fault = EntryFault::kNoMemory;
    return result;
  }
  if (!read_at(f, data_start, stored_size, stored)) {
    result.fault = EntryFault::kUnreadable;
    return result;
  }

  // Plain data has no check of its own, so the checksum is always computed before the bytes are
  // handed out.
  if (fields.compression == kCompressionStored) {
    if (verify_and_repair(f, record_start, file_size, stored, fields.checksum, result) < 0) {
      result.fault = EntryFault::kDamaged;
      return result;
    }
    out = std::move(stored);
    return result;
  }
  // A stream that inflates fully has passed zlib's own Adler-32 of the plain bytes, so the entry's
  // checksum is computed only after a failure. Running out of memory says nothing about the data
  // and skips the repair.
  InflateResult inflated = inflate_entry(stored, fields.plain_size, out);
  if (inflated != InflateResult::kOk && inflated != InflateResult::kNoMemory) {
    // Whatever zlib says, damage that the record mends comes first.
    int repair = verify_and_repair(f, record_start, file_size, stored, fields.checksum, result);
    if (repair < 0) {
      result.fault = EntryFault::kDamaged;
      return result;
    }
    // With 0 the stored bytes match their checksum, so inflating again would give the same result
    // and the first fault stands.
    if (repair == 1) {
      inflated = inflate_entry(stored, fields.plain_size, out);
    }
  }
  result.fault = fault_of(inflated);
  return result;
}

}  // namespace mv
