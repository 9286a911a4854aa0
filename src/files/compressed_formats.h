// Data that is compressed already (pictures, sounds, movies, archives): deflating it again costs
// most of a pack's time and saves nothing, so the pack writer stores it without trying. Known
// formats are told by their names; anything else by a quick trial of its first block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace mv {

// The bytes of an entry's start that the trial deflates.
inline constexpr size_t kCompressTrialSize = size_t{64} << 10;

// Whether a name (any case) ends in the extension of a compressed format.
bool compressed_by_name(std::string_view name);

// Whether deflating `start` (an entry's first bytes, up to kCompressTrialSize) at the fastest
// level saves at least 1/32 of them. False also when zlib cannot run (out of memory).
bool start_shrinks(std::span<const uint8_t> start);

}  // namespace mv
