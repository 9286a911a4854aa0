#include "files/pack_compress.h"

#include <zlib.h>

#include <algorithm>

#include "common/checksum.h"

namespace mv {

namespace {

// zlib takes 32-bit lengths: the sum runs over pieces of at most 1 GiB.
template <uLong (*kSum)(uLong, const Bytef*, uInt)>
uint32_t sum_in_pieces(uint32_t start, std::span<const uint8_t> bytes) {
  constexpr size_t kPiece = size_t{1} << 30;
  uLong sum = start;
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    sum = kSum(sum, bytes.data() + at, static_cast<uInt>(std::min(kPiece, bytes.size() - at)));
  }
  return static_cast<uint32_t>(sum);
}

}  // namespace

uint32_t zlib_adler32(uint32_t adler, std::span<const uint8_t> bytes) {
  // Ours runs sixteen bytes a step, several times as fast as the zlib that Debian ships.
  return mv::adler32(adler, bytes.data(), bytes.size());
}

uint32_t zlib_crc32(uint32_t crc, std::span<const uint8_t> bytes) {
  return sum_in_pieces<::crc32>(crc, bytes);
}

std::array<uint8_t, 2> zlib_header(int level) {
  // As zlib writes it: deflate with a 32 KiB window, the level in two bits, a check over both.
  const unsigned level_flags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  unsigned header = (0x78u << 8) | (level_flags << 6);
  header += 31 - header % 31;
  return {static_cast<uint8_t>(header >> 8), static_cast<uint8_t>(header)};
}

std::array<uint8_t, 4> zlib_trailer(uint32_t plain_adler) {
  return {static_cast<uint8_t>(plain_adler >> 24), static_cast<uint8_t>(plain_adler >> 16),
          static_cast<uint8_t>(plain_adler >> 8), static_cast<uint8_t>(plain_adler)};
}

bool deflate_chunk(std::span<const uint8_t> dictionary, std::span<const uint8_t> chunk, bool last,
                   int level, std::vector<uint8_t>& out) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  if (dictionary.size() > kDeflateWindow) {
    dictionary = dictionary.last(kDeflateWindow);
  }
  if (!dictionary.empty() &&
      deflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size())) != Z_OK) {
    deflateEnd(&z);
    return false;
  }
  // deflateBound covers a finished stream; a sync flush adds at most a few bytes more.
  out.resize(deflateBound(&z, static_cast<uLong>(chunk.size())) + 16);
  z.next_in = const_cast<Bytef*>(chunk.data());
  z.avail_in = static_cast<uInt>(chunk.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int code = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool ok = last ? code == Z_STREAM_END : code == Z_OK && z.avail_in == 0 && z.avail_out > 0;
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return ok;
}

}  // namespace mv
