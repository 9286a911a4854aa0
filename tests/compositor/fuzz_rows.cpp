// Random rows through every vector set this processor runs, compared byte for byte with the
// reference rows (and the fast slots without a per-mode routine with the portable set): kind,
// mode, opacity, mask weights, row length and the offsets of the three rows all come from the
// input. The rows sit between guard bytes that must stay untouched.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "compositor/blender.h"
#include "compositor/row_table.h"

namespace mv::compositor {
namespace {

constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;
constexpr size_t kMaxRow = 4096;

struct Sets {
  FastRows portable = *fast_rows_at(SimdLevel::portable, detect_cpu_features());
  std::vector<std::unique_ptr<Blender>> vector_sets;
  std::unique_ptr<Blender> reference = make_blender(portable);
  Sets() {
    for (SimdLevel level : {SimdLevel::sse2, SimdLevel::avx2}) {
      if (auto rows = fast_rows_at(level, detect_cpu_features())) {
        vector_sets.push_back(make_blender(*rows));
      }
    }
  }
};

const Sets& sets() {
  static const Sets s;
  return s;
}

// Reads the input front to back; past its end every byte is 0.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
};

// A row at `offset` bytes into a buffer with guard bytes on both sides.
struct Row {
  std::vector<uint8_t> bytes;
  size_t offset;
  size_t size;
  Row(const std::vector<uint8_t>& content, size_t size_, size_t misalign)
      : bytes(size_ + 2 * kGuard + misalign, kGuardByte), offset(kGuard + misalign), size(size_) {
    std::copy_n(content.begin(), size, bytes.begin() + static_cast<ptrdiff_t>(offset));
  }
  uint8_t* data() { return bytes.data() + offset; }
};

void same(Row& got, Row& want) {
  if (got.size != want.size ||
      std::memcmp(got.data(), want.data(), got.size) != 0) {
    std::abort();
  }
  for (size_t i = 0; i < got.bytes.size(); i++) {
    if ((i < got.offset || i >= got.offset + got.size) && got.bytes[i] != kGuardByte) std::abort();
  }
}

void check_rows(Input& in, const std::vector<uint8_t>& pool) {
  const auto kind = static_cast<SourceKind>(in.byte() % kSourceKindCount);
  const int mode = in.byte() % kBlendModeCount;
  const int opacity = in.word() % 257;
  const size_t bytes = in.word() % (kMaxRow + 1);
  const size_t dst_off = in.byte() % 64, src_off = in.byte() % 64, mask_off = in.byte() % 64;
  std::array<uint16_t, 256> weights;
  const uint8_t shape = in.byte();
  for (int m = 0; m < 256; m++) {
    weights[static_cast<size_t>(m)] =
        static_cast<uint16_t>(std::min(256, (m * (shape + 1) + in.byte()) % 300));
  }
  const int variant = opacity_variant(opacity);
  const RowContext ctx{&sets().reference->tables, weights.data(), opacity};
  const std::vector<uint8_t> dst(pool.begin(), pool.begin() + kMaxRow);
  const std::vector<uint8_t> src(pool.begin() + kMaxRow, pool.begin() + 2 * kMaxRow);
  const std::vector<uint8_t> msk(pool.begin() + 2 * kMaxRow, pool.begin() + 3 * kMaxRow);
  Row src_row(src, bytes, src_off), mask_row(msk, bytes, mask_off);
  Row want(dst, bytes, dst_off);
  reference_row(kind, mode, variant)(ctx, want.data(), src_row.data(), mask_row.data(), bytes);
  for (const auto& set : sets().vector_sets) {
    Row got(dst, bytes, dst_off);
    row_routine(set->rows, kind, mode, variant)(ctx, got.data(), src_row.data(), mask_row.data(),
                                                bytes);
    same(got, want);
  }
}

// The slots that stand for no per-mode routine, against the portable set.
void check_slots(Input& in, const std::vector<uint8_t>& pool) {
  const size_t bytes = in.word() % (kMaxRow / 2 + 1) / 4 * 4;
  const size_t dst_off = in.byte() % 64, a_off = in.byte() % 64, b_off = in.byte() % 64;
  const int level = in.word() % 257;
  const int scale = in.word() % 257;
  const uint32_t value = static_cast<uint32_t>(in.word()) << 16 | in.word();
  const int which = in.byte() % 7;
  const std::vector<uint8_t> dst(pool.begin(), pool.begin() + kMaxRow);
  const std::vector<uint8_t> a(pool.begin() + kMaxRow, pool.begin() + 2 * kMaxRow);
  const std::vector<uint8_t> b(pool.begin() + 2 * kMaxRow, pool.begin() + 3 * kMaxRow);
  Row a_row(a, 2 * bytes, a_off), b_row(b, 2 * bytes, b_off);
  const BlendTables& t = sets().reference->tables;
  auto run = [&](const FastRows& f, Row& out) {
    switch (which) {
      case 0: f.fill_word(out.data(), value, bytes); break;
      case 1: f.cross_fade(out.data(), a_row.data(), b_row.data(), level, bytes); break;
      case 2: f.halve(out.data(), a_row.data(), b_row.data(), bytes); break;
      case 3: f.composite(t, out.data(), a_row.data(), level, scale, bytes); break;
      case 4: f.composite_opacity(t, out.data(), a_row.data(), level, scale, bytes); break;
      case 5: f.composite_faded(t, out.data(), a_row.data(), level, scale, bytes); break;
      default: f.composite_faded_opacity(t, out.data(), a_row.data(), level, scale, bytes); break;
    }
  };
  Row want(dst, bytes, dst_off);
  run(sets().portable, want);
  for (const auto& set : sets().vector_sets) {
    Row got(dst, bytes, dst_off);
    run(set->fast, got);
    same(got, want);
  }
}

}  // namespace
}  // namespace mv::compositor

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mv::compositor;
  Input in{data, size};
  const bool slots = (in.byte() & 1) != 0;
  // The pixels: the input's tail, repeated; a run of zero bytes when there is none.
  const size_t head = std::min<size_t>(size, 300);
  std::vector<uint8_t> pool(3 * kMaxRow, 0);
  if (size > head) {
    for (size_t i = 0; i < pool.size(); i++) pool[i] = data[head + i % (size - head)];
  }
  if (slots) {
    check_slots(in, pool);
  } else {
    check_rows(in, pool);
  }
  return 0;
}
