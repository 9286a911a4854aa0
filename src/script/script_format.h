// The layout of the compiled script files in mvbin, shared by the engine's loaders and the
// compiler's writers so that the two cannot drift apart. Header-only: the compiler links no
// engine code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace mv {

// File names, canonical (relative, '\\' separators, lower case).
inline constexpr std::string_view kConfigurationFileName = "mvbin\\mvcfg.mbn";
inline constexpr std::string_view kErrorTextFileName = "mvbin\\mve.mbn";
inline constexpr std::string_view kCommandListFileName = "mvbin\\mvc.mbn";
inline constexpr std::string_view kVariableTableFileName = "mvbin\\mvt.mbn";
inline constexpr std::string_view kScriptListFileName = "mvbin\\mvt_list.mbn";
inline constexpr std::string_view kDeclarationFileName = "mvbin\\mvv.mbn";
inline constexpr std::string_view kLabelFileName = "mvbin\\mvl.mbn";
// A compiled script: the number in five zero-padded digits between these.
inline constexpr std::string_view kScriptFilePrefix = "mvbin\\mvt";
inline constexpr std::string_view kScriptFileSuffix = ".mbn";

// Bytes 0 to 7 of every file; the engine reads only the version of the variable table file.
inline constexpr size_t kFileHeaderSize = 8;
inline constexpr int32_t kScriptDataVersion = 300;

// Configuration script.
inline constexpr size_t kConfigScreenWidthOffset = 16;
inline constexpr size_t kConfigCaptionLengthOffset = 64;
inline constexpr size_t kConfigImageOrderCount = 5;  // of 8 bytes stored
inline constexpr size_t kConfigSoundOrderCount = 2;  // of 4 bytes stored
inline constexpr size_t kConfigCaptionLimit = 128;

// Error texts and the command list.
inline constexpr size_t kErrorTextEntriesOffset = 16;
inline constexpr int32_t kErrorTextLimit = 256;
inline constexpr size_t kCommandEntriesOffset = 16;
inline constexpr size_t kErrnoTextCount = 37;
inline constexpr size_t kCommandByteTableSize = 256;
// Commands are numbered by a byte; argument ids index 96-entry tables.
inline constexpr int32_t kCommandNumberLimit = 256;
inline constexpr int kArgumentIdLimit = 96;

// Variable table size and script list.
inline constexpr size_t kVersionOffset = 4;
inline constexpr int32_t kHighestVariableLimit = 65535;  // variable numbers are 16-bit
inline constexpr size_t kScriptListEntriesOffset = 12;
inline constexpr size_t kScriptListEntryTrailer = 16;
inline constexpr int32_t kScriptCountLimit = 65536;  // script numbers are 16-bit

// Declarations.
inline constexpr size_t kDeclarationsOffset = 10;
inline constexpr uint8_t kScopeGlobal = 1;
inline constexpr uint8_t kScopeLocal = 2;
inline constexpr int kDimensionLimit = 8;

// Labels.
inline constexpr size_t kLabelFirstIndexOffset = 12;
inline constexpr size_t kLabelFirstIndexCount = 256;
inline constexpr size_t kLabelEntriesOffset = kLabelFirstIndexOffset + 4 * kLabelFirstIndexCount;

// Compiled script: header fields, then four scrambled areas.
inline constexpr size_t kScriptCommandCountOffset = 8;
inline constexpr size_t kScriptAreasOffset = 32;
inline constexpr size_t kCommandEntrySize = 4;
inline constexpr size_t kArgumentRecordSize = 12;
inline constexpr size_t kLineEntrySize = 4;

// Argument record fields.
inline constexpr size_t kArgumentIdField = 0;
inline constexpr size_t kArgumentSelectorField = 2;
inline constexpr size_t kArgumentOperatorField = 3;
inline constexpr size_t kArgumentLengthField = 4;
inline constexpr size_t kArgumentOffsetField = 8;
// A GOTO record whose length field is at least this holds a label index resolved at load.
inline constexpr int32_t kResolvedLabelBase = 0x10000000;

// The script key scrambles every area: byte i is XOR-ed with key byte i mod 4. It is the CRC-32
// of a fixed text, so it can be rebuilt from the text alone.
inline constexpr std::string_view kScriptKeyText = "MORVEL compiled script";

constexpr uint32_t constexpr_crc32(std::string_view text) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : text) {
    crc ^= static_cast<uint8_t>(ch);
    for (int bit = 0; bit < 8; bit++) {
      crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
  }
  return ~crc;
}

constexpr std::array<uint8_t, 4> make_script_key() {
  uint32_t crc = constexpr_crc32(kScriptKeyText);
  return {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8),
          static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 24)};
}

inline constexpr std::array<uint8_t, 4> kScriptKey = make_script_key();

// Scrambling and unscrambling are the same operation; i counts from the start of the area.
inline void scramble_area(std::span<uint8_t> area) {
  for (size_t i = 0; i < area.size(); i++) {
    area[i] ^= kScriptKey[i % 4];
  }
}

}  // namespace mv
