// The background copy of SYSTEM 10001 to 10006: one file copied on its own thread in 16 KiB
// chunks, with the bytes done and their CRC-32 readable by scripts meanwhile.
#pragma once

#include <filesystem>

namespace mv {

struct Engine;

// Starts the copy unless one is running (a second start then shares its state).
void start_background_copy(Engine& engine, const std::filesystem::path& from,
                           const std::filesystem::path& to);

}  // namespace mv
