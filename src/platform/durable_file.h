// Replacing a file so that no crash or power loss can leave it torn: the new bytes go to a
// temporary file in the same folder, which is flushed to the disk and renamed over the old one,
// and the folder is flushed last. At every moment the name holds the old file or the new one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mv::platform {

// The steps of one replacement, in order; a crash test stops the process after any of them.
enum class WriteStep : uint8_t { Opened, Wrote, Flushed, Closed, Renamed, FolderFlushed };

// Called after each step (after every chunk for Wrote), for crash tests; null in the engine.
using WriteStepHook = void (*)(WriteStep step);

// Replaces `path` (UTF-8) with `bytes`. False with the reason in `error` (naming the file); the
// old file is then untouched and no temporary file is left behind.
bool replace_file(const std::string& path, std::span<const uint8_t> bytes, std::string& error,
                  WriteStepHook hook = nullptr);

// The bytes are written in chunks of this size.
inline constexpr size_t kWriteChunk = 1 << 16;

// Whether a file can be created in `folder` (UTF-8), which is made first when missing: a probe
// file is created and removed. False with the reason in `error`.
bool folder_writable(const std::string& folder, std::string& error);

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::string user_data_folder();

}  // namespace mv::platform
