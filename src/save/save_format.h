// The save file: a 16-byte header (magic, version, record count, directory size), a directory of
// 1024 record offsets (entry n - 1 for slot n, 0 when the slot is not in the file), then the
// records one after another. A record is the slot number, a 12-byte body header (kind, 1, two
// zero bytes, stored size, plain size) and the zlib stream of one payload. Little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mv {

inline constexpr char kSaveMagic[4] = {'M', 'V', 'S', 'D'};
inline constexpr uint32_t kSaveVersion = 192;
inline constexpr int kSaveSlotCount = 1024;
inline constexpr size_t kSaveHeaderSize = 16;
inline constexpr size_t kSaveDirectoryOffset = 16;
inline constexpr size_t kFirstRecordOffset = kSaveDirectoryOffset + 4 * kSaveSlotCount;  // 4112
inline constexpr size_t kRecordHeaderSize = 16;
inline constexpr size_t kRecordBodyHeaderSize = kRecordHeaderSize - 4;  // without the slot number

inline constexpr uint8_t kSlotKindVariable = 0;
inline constexpr uint8_t kSlotKindImage = 1;

// A variable payload's value bytes above this are refused.
inline constexpr uint32_t kMaxVariableValueBytes = 40000000;

// deflate never packs more than 1032 bytes into one; a plain size beyond this bound for its
// stream is damage, refused before anything is allocated.
inline constexpr uint64_t kMaxInflateRatio = 1032;
inline constexpr uint64_t kInflateSlack = 64;

inline constexpr int32_t kErrSaveOutOfMemory = 100010;
inline constexpr int32_t kErrSaveObjectMissing = 101250;
inline constexpr int32_t kErrSaveFileMissing = 102100;
inline constexpr int32_t kErrSaveSlotMissing = 102110;
inline constexpr int32_t kErrSaveTypeDiffers = 102120;
inline constexpr int32_t kErrSaveNameFolder = 102150;
inline constexpr int32_t kErrSaveNameLong = 102160;
inline constexpr int32_t kErrSaveSlotPending = 102170;
inline constexpr int32_t kErrSaveImageMemory = 104030;
inline constexpr int32_t kErrVariableMissing = 108010;
inline constexpr int32_t kErrSaveMagic = 108030;
inline constexpr int32_t kErrSaveVersion = 108040;
inline constexpr int32_t kErrSaveImageIntoVariable = 108050;
inline constexpr int32_t kErrSaveValueBytes = 108070;
inline constexpr int32_t kErrSaveFormDiffers = 108080;
inline constexpr int32_t kErrSaveSizeDiffers = 108090;
inline constexpr int32_t kErrSaveVariableIntoImage = 108100;
inline constexpr int32_t kErrSaveImageMalformed = 108110;
inline constexpr int32_t kErrSaveMalformed = 900000;

// What went wrong with a save file or payload: the error code and, for damage, a short English
// description for the information log. code 0: nothing went wrong.
struct SaveFault {
  int32_t code = 0;
  const char* detail = "";

  explicit operator bool() const { return code != 0; }
};

inline SaveFault save_fault(int32_t code, const char* detail = "") { return {code, detail}; }

}  // namespace mv
