// A slot's payload squeezed into a record body with zlib's fastest level, and inflated again.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace mv {

enum class StreamResult : uint8_t { Ok, OutOfMemory, Damaged };

// Builds the body (kind, 1, 0, 0, stored size, plain size, stream) into `body`. `scratch` is the
// compressor's buffer, at least 1.5 times the payload and never below zlib's bound; it is kept
// for the next call. OutOfMemory when a buffer or zlib's own state cannot be had.
StreamResult make_record_body(uint8_t kind, std::span<const uint8_t> payload,
                              std::vector<uint8_t>& scratch, std::vector<uint8_t>& body);

// Inflates a stream that must give exactly `plain_size` bytes. Damaged when the stream is broken,
// ends early or holds more; OutOfMemory when the buffer cannot be had.
StreamResult inflate_payload(std::span<const uint8_t> stream, uint32_t plain_size,
                             std::vector<uint8_t>& payload);

}  // namespace mv
