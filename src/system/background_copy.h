// The background copy of SYSTEM 10001 to 10006: one file copied in 16 KiB chunks, with the bytes
// done and their CRC-32 readable by scripts meanwhile. In a window it runs on a thread of its
// own, a chunk every millisecond or so; headless it does chunk k once the engine's clock is k
// milliseconds past the start, so a run on the virtual clock copies alike every time.
#pragma once

#include <filesystem>

namespace mv {

struct Engine;

// Starts the copy unless one is running (a second start then shares its state).
void start_background_copy(Engine& engine, const std::filesystem::path& from,
                           const std::filesystem::path& to);

// Headless: the chunks that are due by the engine's clock. Each frame and each question about
// the copy calls it; nothing for a copy on its thread.
void advance_background_copy(Engine& engine);

}  // namespace mv
