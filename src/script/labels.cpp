/*
 * Reads the label file into a table and finds labels in it by name. The table is built apart and
 * moved into the engine once every entry has been read, so a bad file leaves the earlier table in
 * place. Lookups start where first_index points for the top byte of the name's CRC, so no label
 * may stand before its byte's first index.
 */
#include "script/labels.h"

#include <new>

#include "common/byte_reader.h"
#include "common/checksum.h"
#include "core/errors.h"
#include "script/script_files.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrUnreadable = 104010;
constexpr int32_t kErrNoMemory = 100010;
// Name length byte, CRC, command index, script number and two depths.
constexpr size_t kSmallestLabelEntry = 1 + 4 + 4 + 2 + 1 + 1;

int unreadable(Engine& engine) {
  report(engine, kErrUnreadable, 1, {kLabelFileName});
  return -1;
}

}  // namespace

int parse_labels(Engine& engine, std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  r.seek(8);
  int32_t count = r.i32();
  LabelTable table;
  for (uint32_t& first : table.first_index) {
    first = r.u32();
  }
  // The count is held against the bytes left before memory is taken: with 1300 bytes left, at most
  // 100 entries of 13 bytes fit.
  if (!r.ok() || count < 0 || static_cast<size_t>(count) > r.remaining() / kSmallestLabelEntry) {
    return unreadable(engine);
  }
  table.first_index[0] = 0;
  try {
    table.labels.resize(static_cast<size_t>(count));
    for (Label& label : table.labels) {
      std::span<const uint8_t> name = r.view(r.u8());
      label.name.assign(name.begin(), name.end());
      label.crc = r.u32();
      label.command_index = r.i32();
      label.script_number = r.u16();
      label.loop_depth = r.u8();
      label.repeat_depth = r.u8();
      if (!r.ok()) {
        return unreadable(engine);
      }
    }
  } catch (const std::bad_alloc&) {
    report(engine, kErrNoMemory, 1);
    return -1;
  }
  table.loaded = true;
  engine.script->labels = std::move(table);
  return 0;
}

int32_t find_label(const LabelTable& labels, std::string_view name) {
  uint32_t crc = crc32(name);
  size_t first = labels.first_index[crc >> 24];
  for (size_t i = first; i < labels.labels.size(); i++) {
    const Label& label = labels.labels[i];
    // The CRC rules out nearly every entry cheaply; the name decides between labels that share
    // one.
    if (label.crc == crc && label.name == name) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

}  // namespace mv
