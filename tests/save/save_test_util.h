// Small builders for the save tests: pending slots from plain payloads, and little-endian fields.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "save/pending_slots.h"
#include "save/slot_stream.h"

namespace mv::test {

inline uint32_t u32_at(const std::vector<uint8_t>& bytes, size_t at) {
  return load_le32(bytes.data() + at);
}

inline uint32_t directory_entry(const std::vector<uint8_t>& file, int slot) {
  return u32_at(file, kSaveDirectoryOffset + 4 * static_cast<size_t>(slot - 1));
}

// Prepares `slot` with a variable-kind body holding `payload` as it is.
inline void prepare(PendingSlots& pending, int slot, const std::string& payload,
                    uint8_t kind = kSlotKindVariable) {
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
  make_record_body(kind, bytes, pending.scratch, pending.bodies[static_cast<size_t>(slot - 1)]);
}

// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv {
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    old_ = had_ ? old : "";
    set(value);
  }
  ~ScopedEnv() { set(had_ ? old_.c_str() : nullptr); }
  void set(const char* value) {
    if (value != nullptr) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace mv::test
