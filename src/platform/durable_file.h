// Replacing a file so that no crash or power loss can leave it torn: the new bytes go to a
// temporary file of this writer's own in the same folder (".NAME.XXXXXXXX.tmp"), which is flushed
// to the disk and renamed over the old one, and the folder is flushed last. At every moment the
// name holds the old file or the new one, and two writers at once leave one of their files whole.
// A symbolic link stays: its target is replaced, in the target's folder. The new file keeps the
// old one's permissions.
#pragma once

#include <cstdint>
#include <cstdio>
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

// Makes a new empty file of this writer's own beside `target` (UTF-8), named as replace_file
// names its temporary files and made so that no link standing in its place is followed; its
// name goes to `temporary`. False with the reason in `error`.
bool make_temporary_file(const std::string& target, std::string& temporary, std::string& error);

// Copies `from` to `to` (UTF-8) through a temporary file of its own, flushed and renamed over
// `to`, so that a full disk never leaves half a file there. False with the reason in `error`;
// `to` is then as it was.
bool copy_file_durably(const std::string& from, const std::string& to, std::string& error);

// Removes the temporary files of `path` that writers killed before their rename left behind.
// Only while holding the lock that every writer of `path` takes (see file_lock.h).
void remove_stale_temporaries(const std::string& path);

// The bytes are written in chunks of this size.
inline constexpr size_t kWriteChunk = 1 << 16;

// Opens the log file `path` (UTF-8) to append to, made when missing; null when it cannot be, or
// when it is a symbolic link: a log shipped as a link would have the game's lines (SYSTEM 51
// writes any text) appended to a file outside its folder.
std::FILE* open_log_file(const std::string& path);

// Whether a file can be created in `folder` (UTF-8), which is made first when missing: a probe
// file is created and removed. False with the reason in `error`.
bool folder_writable(const std::string& folder, std::string& error);

// Whether files can be made in the existing `folder` (UTF-8), asked without making anything.
bool folder_accepts_files(const std::string& folder);

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::string user_data_folder();

}  // namespace mv::platform
