/*
 * Turns a variable's values into payload bytes and checks such bytes before they are read back.
 * Encoding measures the values first, so that the size limit applies before memory is reserved and
 * the byte count can stand ahead of the values. On loading, check_variable_payload comes first and
 * fills SavedValues, which only views the payload: the payload must outlive it. The readers at the
 * end rely on those checks and report no errors of their own.
 */
#include "save/variable_payload.h"

#include <cstring>
#include <new>

#include "common/byte_reader.h"

namespace mv {

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  store_le32(b, v);
  out.insert(out.end(), b, b + 4);
}

void put_u64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; i++) {
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}

// Keeps the exact bit pattern instead of converting the number: 1.0 becomes 0x3FF0000000000000.
uint64_t real_bits(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// The elements saved: all of them, or the one element (which may lie outside).
struct ElementRange {
  int64_t first = 0;
  int64_t count = 1;
};

// Must agree byte for byte with what put_values writes, since the result is stored as the value
// byte count. The texts "ab" and "" take 4 + 2 and 4 + 0, together 10 bytes; an element outside
// the variable counts as an empty text.
uint64_t value_bytes(const Variable& v, ElementRange range) {
  if (v.type != kTypeText) {
    return 8 * static_cast<uint64_t>(range.count);
  }
  uint64_t total = 0;
  for (int64_t i = range.first; i < range.first + range.count; i++) {
    total += 4 + (v.in_range(i) ? v.texts[static_cast<size_t>(i)].size() : 0);
  }
  return total;
}

void put_values(std::vector<uint8_t>& out, const Variable& v, ElementRange range) {
  for (int64_t i = range.first; i < range.first + range.count; i++) {
    const bool in = v.in_range(i);
    // Meaningless for an element outside the variable, so it is used only where `in` holds.
    const size_t at = static_cast<size_t>(i);
    if (v.type == kTypeInteger) {
      put_u64(out, static_cast<uint64_t>(in ? v.integers[at] : 0));
    } else if (v.type == kTypeReal) {
      put_u64(out, real_bits(in ? v.reals[at] : 0.0));
    } else {
      std::string_view text = in ? std::string_view(v.texts[at]) : std::string_view();
      put_u32(out, static_cast<uint32_t>(text.size()));
      out.insert(out.end(), text.begin(), text.end());
    }
  }
}

}  // namespace

SaveFault encode_variable_payload(const Variable& variable, bool whole, int64_t element,
                                  std::vector<uint8_t>& payload) {
  // put_values treats whatever is neither integer nor real as text, so other types must be stopped
  // here.
  if (variable.type < kTypeInteger || variable.type > kTypeText) {
    return save_fault(kErrSaveMalformed, "the variable has no type");
  }
  // A variable without dimensions is written with dimension count 0, the same form as a single
  // element. Given equal types, either can therefore be loaded into the other.
  const bool array = whole && variable.dimension_count > 0;
  const ElementRange range = array ? ElementRange{0, variable.element_count}
                                   : ElementRange{whole ? 0 : element, 1};
  const uint64_t bytes = value_bytes(variable, range);
  if (bytes > kMaxVariableValueBytes) {
    return save_fault(kErrSaveValueBytes);
  }
  try {
    payload.clear();
    // The 12 bytes are the type, the dimension count and the value byte count; the dimension sizes
    // are reserved at their maximum, so appending needs no further allocation.
    payload.reserve(12 + 4 * kMaxDimensions + bytes);
    put_u32(payload, variable.type);
    put_u32(payload, array ? variable.dimension_count : 0);
    for (int d = 0; array && d < variable.dimension_count; d++) {
      put_u32(payload, static_cast<uint32_t>(variable.dimension_sizes[static_cast<size_t>(d)]));
    }
    put_u32(payload, static_cast<uint32_t>(bytes));
    put_values(payload, variable, range);
  } catch (const std::bad_alloc&) {
    return save_fault(kErrSaveOutOfMemory);
  }
  return {};
}

// When several things are wrong, the first test to fail decides the code reported, so the order of
// the tests matters. `out` is written only after all of them pass.
SaveFault check_variable_payload(std::span<const uint8_t> payload, const VariableTarget& target,
                                 SavedValues& out) {
  ByteReader r(payload);
  const uint32_t type = r.u32();
  if (!r.ok()) {
    return save_fault(kErrSaveMalformed, "a variable slot ends before its type");
  }
  if (type < kTypeInteger || type > kTypeText) {
    return save_fault(kErrSaveMalformed, "a variable slot holds an unknown type");
  }
  if (type != target.type) {
    return save_fault(kErrSaveTypeDiffers);
  }
  const uint32_t dimensions = r.u32();
  if (!r.ok() || dimensions > kMaxDimensions) {
    return save_fault(kErrSaveMalformed, "a variable slot holds a bad dimension count");
  }
  std::array<uint32_t, kMaxDimensions> sizes{};
  int64_t count = 1;
  for (uint32_t d = 0; d < dimensions; d++) {
    sizes[d] = r.u32();
    // Each factor is checked against the variable below before it could overflow; until then
    // the product is capped so that it stays meaningful.
    count = count > kElementLimit ? count : count * static_cast<int64_t>(sizes[d]);
  }
  const uint32_t bytes = r.u32();
  if (!r.ok()) {
    return save_fault(kErrSaveMalformed, "a variable slot ends inside its header");
  }
  if (bytes > kMaxVariableValueBytes) {
    return save_fault(kErrSaveValueBytes);
  }
  const uint8_t wanted = target.whole ? target.dimension_count : 0;
  if (dimensions != wanted) {
    return save_fault(kErrSaveFormDiffers);
  }
  for (uint32_t d = 0; d < dimensions; d++) {
    // Compared in 64 bits so that a stored 4294967295 cannot pass for a size of -1.
    if (static_cast<int64_t>(sizes[d]) != target.dimension_sizes[d]) {
      return save_fault(kErrSaveSizeDiffers);
    }
  }
  std::span<const uint8_t> values = r.view(bytes);
  if (!r.ok()) {
    return save_fault(kErrSaveMalformed, "a variable slot's values run past its payload");
  }
  if (type != kTypeText) {
    // A 3 by 4 array has count 12 and needs exactly 96 bytes; without dimensions count stays 1 and
    // 8 bytes are needed.
    if (static_cast<uint64_t>(count) * 8 != bytes) {
      return save_fault(kErrSaveMalformed, "a variable slot holds the wrong number of values");
    }
  } else {
    ByteReader texts(values);
    for (int64_t i = 0; i < count; i++) {
      // Reads one length and steps over that many bytes, so each text is checked without being
      // copied.
      texts.skip(texts.u32());
      if (!texts.ok()) {
        return save_fault(kErrSaveMalformed, "a saved text runs past its payload");
      }
    }
    if (texts.remaining() != 0) {
      return save_fault(kErrSaveMalformed, "a variable slot holds more texts than elements");
    }
  }
  out = {static_cast<uint8_t>(type), count, values};
  return {};
}

// `i` must be below count and the values must be integers; element 2 starts at byte 16.
int64_t saved_integer(const SavedValues& values, int64_t i) {
  ByteReader r(values.values);
  r.seek(static_cast<size_t>(i) * 8);
  return r.i64();
}

double saved_real(const SavedValues& values, int64_t i) {
  ByteReader r(values.values);
  r.seek(static_cast<size_t>(i) * 8);
  return r.f64();
}

// Texts vary in length and cannot be indexed, so the caller keeps `offset` between calls: after
// "ab" it moves from 0 to 6. Call it at most count times.
std::string_view next_saved_text(const SavedValues& values, size_t& offset) {
  ByteReader r(values.values);
  r.seek(offset);
  const uint32_t length = r.u32();
  std::span<const uint8_t> text = r.view(length);
  offset = r.offset();
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

}  // namespace mv
