// Save files on disk: one slot read through a 16 KiB buffer, and the pending slots written as a
// whole new file that replaces the old one in one step.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/durable_file.h"
#include "save/pending_slots.h"
#include "save/save_file_read.h"

namespace mv {

// Reads slot `slot` of the file at `path` (see read_slot_record); 102100 when the file cannot be
// opened.
SaveFault load_slot_record(const std::filesystem::path& path, int slot, SlotRecord& record);

// The result of writing the pending slots; `error` says why the file could not be written when
// `written` is false and `fault` is clear.
struct SaveWrite {
  SaveFault fault;
  bool written = false;
  std::string error;
};

// Builds the new file from `old_path` (empty or missing: a new file; `new_path` itself once it
// exists) and the pending slots and puts it at `new_path`, holding the lock of its folder from the
// read to the rename. The old file is never changed in place.
SaveWrite write_save_file(const std::filesystem::path& old_path,
                          const std::filesystem::path& new_path, const PendingSlots& pending,
                          platform::WriteStepHook hook = nullptr);

}  // namespace mv
