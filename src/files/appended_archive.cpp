/*
 * Finds out whether the executable carries a pack archive behind its own image. The recorded size
 * says where the image ends; the block read there gives the archive's offset and the screen-saver
 * word, and the results go into the engine's paths and file state.
 */
#include "files/appended_archive.h"

#include <cstring>

#include "common/byte_reader.h"
#include "files/embedded_resource.h"
#include "files/pack_file.h"
#include "core/engine.h"
#include "files/files_state.h"

namespace mv {

namespace {

struct AppendedBlock {
  bool found = false;
  uint32_t archive_offset = 0;
  uint32_t screen_saver = 0;
};

AppendedBlock read_block(std::span<const uint8_t> bytes) {
  AppendedBlock block;
  ByteReader r(bytes);
  std::span<const uint8_t> tag = r.view(4);
  block.archive_offset = r.u32();
  block.screen_saver = r.u32();
  // The reader is asked first, so a tag cut short is never compared.
  block.found = r.ok() && std::memcmp(tag.data(), kAppendedBlockTag, 4) == 0;
  return block;
}

}  // namespace

void detect_appended_archive(Engine& engine) {
  detect_appended_archive(engine, embedded_recorded_size());
}

void detect_appended_archive(Engine& engine, int32_t recorded_size) {
  EnginePaths& paths = engine.paths;
  paths.recorded_size = recorded_size;
  paths.appended_archive_in_use = false;
  paths.archive_base_offset = 0;
  if (recorded_size == 0) {
    platform::MessageBoxRequest box;
    box.text = "FS";
    box.system_modal = true;
    engine.platform.dialogs->message_box(box);
  }
  FilePtr f = open_for_reading(paths.executable_path);
  if (!f) {
    return;
  }
  int64_t actual_size = file_length(f.get());
  AppendedBlock block;
  std::vector<uint8_t> bytes;
  // The size must be positive before the cast, which would turn a negative one into a huge offset.
  if (recorded_size > 0 && read_at(f.get(), static_cast<uint64_t>(recorded_size),
                                   kAppendedBlockSize, bytes)) {
    block = read_block(bytes);
  }
  // The screen-saver word counts even when the next test selects no archive.
  if (block.found) {
    paths.screen_saver_mode = block.screen_saver != 0;
  }
  if (recorded_size != 4 && recorded_size > 0 && actual_size > 0 && actual_size != recorded_size &&
      block.found) {
    paths.appended_archive_in_use = true;
    // The offset counts from the block: a recorded size of 1000000 and an offset of 12 give
    // 1000012.
    paths.archive_base_offset = static_cast<uint32_t>(recorded_size) + block.archive_offset;
    engine.files->packed_settings = true;
  }
}

}  // namespace mv
