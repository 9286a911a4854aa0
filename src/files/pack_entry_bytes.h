// Reading one entry's bytes from an open pack without trusting its sizes: the stored bytes are
// read, inflated into a buffer that grows as output arrives, checked against the Adler-32 and
// repaired from the recovery record behind them. Shared by the engine's loader and the pack tool.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "files/pack_format.h"

namespace mv {

enum class EntryFault : uint8_t {
  kNone,
  kUnknownCompression,  // a compression byte other than 0 and 1
  kOutsidePack,         // the data, or a plain size it cannot inflate to, lies beyond the pack
  kNoMemory,
  kUnreadable,
  kDamaged,        // checksum wrong and no record could mend it, or a corrupt stream
  kTooLong,        // the stream inflates to more than the plain size
  kInflateFailed,  // zlib failed other than by damage
};

struct EntryReadResult {
  EntryFault fault = EntryFault::kNone;
  bool damage_found = false;  // a recovery record was there and a repair was tried
  bool repaired = false;
};

enum class InflateResult : uint8_t { kOk, kDamaged, kTooLong, kNoMemory };

// Inflates `stream` into `out`, which ends up exactly `plain_size` bytes on success. The buffer
// grows as output arrives, so a plain size the stream cannot fill costs nothing up front.
InflateResult inflate_entry(std::span<const uint8_t> stream, uint32_t plain_size,
                            std::vector<uint8_t>& out);

// The largest plain size a stream of `stored_size` bytes can inflate to.
uint64_t max_inflated_size(uint32_t stored_size);

// Reads the entry whose fields are `fields` from the pack that starts at `base` in `f` (which is
// `file_size` bytes long). On success `out` holds the plain bytes; on failure it is empty.
EntryReadResult read_entry_bytes(std::FILE* f, uint64_t base, uint64_t file_size,
                                 const PackEntryFields& fields, std::vector<uint8_t>& out);

}  // namespace mv
