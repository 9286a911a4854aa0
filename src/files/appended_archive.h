// A pack archive appended to the engine executable: at the recorded size a 12-byte block
// ("MVER", the archive's offset from the block, the screen-saver word), the archive behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mv {

struct Engine;

inline constexpr uint8_t kAppendedBlockTag[4] = {'M', 'V', 'E', 'R'};
inline constexpr size_t kAppendedBlockSize = 12;

// Sets the recorded size, the screen-saver mode and, when an archive is appended, its base
// offset (and the packed-settings flag: the game then runs in release layout). A recorded size
// of 0 shows the box "FS" and starts without archive.
void detect_appended_archive(Engine& engine);
void detect_appended_archive(Engine& engine, int32_t recorded_size);

// Builds an executable carrying `pack`: the engine image with its recorded size patched, the
// block, then the pack. An archive already appended to `engine` is replaced. False with `error`
// set when the image holds no recorded-size field (or several) or the pack is no pack.
bool append_archive(std::vector<uint8_t> engine, std::span<const uint8_t> pack,
                    std::vector<uint8_t>& out, std::string& error);

// The part of such an executable before the pack: `engine` patched, with the block behind it.
// False with `error` set as above.
bool make_appended_head(std::vector<uint8_t>& engine, std::string& error);

}  // namespace mv
