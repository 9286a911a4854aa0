// A cursor over untrusted bytes. Every read checks what remains; a read past the end fails,
// returns zero, and leaves the reader failed for good, so a loader can read a whole record and
// check `ok()` once. Nothing here ever touches memory outside [data, data + size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace mv {

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

  bool ok() const { return !failed_; }
  size_t offset() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return failed_ ? 0 : size_ - pos_; }
  const uint8_t* current() const { return data_ + pos_; }

  // Moves to an absolute offset; past the end fails the reader.
  bool seek(size_t offset) {
    if (failed_ || offset > size_) {
      return fail();
    }
    pos_ = offset;
    return true;
  }
  bool skip(size_t n) { return n <= remaining() ? seek(pos_ + n) : fail(); }

  uint8_t u8() { return static_cast<uint8_t>(read_le(1)); }
  uint16_t u16() { return static_cast<uint16_t>(read_le(2)); }
  uint32_t u32() { return static_cast<uint32_t>(read_le(4)); }
  uint64_t u64() { return read_le(8); }
  int8_t i8() { return static_cast<int8_t>(u8()); }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  int64_t i64() { return static_cast<int64_t>(u64()); }
  double f64() {
    uint64_t bits = u64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

  // Copies n bytes out; fails (copying nothing) when fewer remain.
  bool bytes(void* out, size_t n) {
    if (n > remaining()) {
      return fail();
    }
    if (n > 0) {
      std::memcpy(out, data_ + pos_, n);
    }
    pos_ += n;
    return true;
  }

  // A view of the next n bytes, consumed; empty and failed when fewer remain.
  std::span<const uint8_t> view(size_t n) {
    if (n > remaining()) {
      fail();
      return {};
    }
    std::span<const uint8_t> out(data_ + pos_, n);
    pos_ += n;
    return out;
  }

 private:
  bool fail() {
    failed_ = true;
    return false;
  }
  uint64_t read_le(size_t n) {
    if (n > remaining()) {
      fail();
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < n; i++) {
      v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
    }
    pos_ += n;
    return v;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool failed_ = false;
};

// Little-endian loads and stores at a known-good position (the caller has checked the bounds).
inline uint16_t load_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t load_le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void store_le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void store_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) {
    p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
}

}  // namespace mv
