/*
 * Packs a payload into a record body and unpacks a stream again, each with a single zlib pass over
 * whole buffers. The plain size written into the body is what inflate_payload later needs, both to
 * size its buffer and to tell a complete stream from a damaged one.
 */
#include "save/slot_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "common/byte_reader.h"
#include "save/save_format.h"

namespace mv {

StreamResult make_record_body(uint8_t kind, std::span<const uint8_t> payload,
                              std::vector<uint8_t>& scratch, std::vector<uint8_t>& body) {
  const uLong plain = static_cast<uLong>(payload.size());
  // For 10 bytes the first term gives only 16, less than zlib's bound with its fixed overhead, so
  // the larger of the two is taken.
  const size_t capacity = std::max<size_t>(payload.size() + payload.size() / 2 + 1,
                                           compressBound(plain));
  try {
    if (scratch.size() < capacity) {
      scratch.resize(capacity);
    }
    // Goes in as the room available and comes back as the compressed length.
    uLongf stored = static_cast<uLongf>(scratch.size());
    int z = compress2(scratch.data(), &stored, payload.data(), plain, Z_BEST_SPEED);
    if (z != Z_OK) {
      return StreamResult::OutOfMemory;  // the buffer is above zlib's bound: only memory fails
    }
    body.resize(kRecordBodyHeaderSize + stored);
    body[0] = kind;
    body[1] = 1;
    body[2] = 0;
    body[3] = 0;
    store_le32(body.data() + 4, static_cast<uint32_t>(stored));
    store_le32(body.data() + 8, static_cast<uint32_t>(plain));
    std::memcpy(body.data() + kRecordBodyHeaderSize, scratch.data(), stored);
  } catch (const std::bad_alloc&) {
    return StreamResult::OutOfMemory;
  }
  return StreamResult::Ok;
}

StreamResult inflate_payload(std::span<const uint8_t> stream, uint32_t plain_size,
                             std::vector<uint8_t>& payload) {
  try {
    payload.resize(plain_size);
  } catch (const std::bad_alloc&) {
    return StreamResult::OutOfMemory;
  }
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    return StreamResult::OutOfMemory;
  }
  // zlib's lengths are 32-bit: both sizes come from 32-bit fields.
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = payload.data();
  z.avail_out = static_cast<uInt>(payload.size());
  int r = inflate(&z, Z_FINISH);
  // Both conditions are needed: a stream of 90 bytes for a plain size of 100 ends properly but
  // leaves 10 bytes unfilled, and one of 110 fills the buffer without reaching its end.
  const bool exact = r == Z_STREAM_END && z.avail_out == 0;
  inflateEnd(&z);
  if (r == Z_MEM_ERROR) {
    return StreamResult::OutOfMemory;
  }
  return exact ? StreamResult::Ok : StreamResult::Damaged;
}

}  // namespace mv
