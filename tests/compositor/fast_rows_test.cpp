// Every fast set this machine can run against the reference rows, byte for byte, over random rows
// of every length 0..67 pixels and every mode, kind and opacity variant.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compositor/fast_row_sets.h"
#include "compositor/row_table.h"
#include "test_blender.h"

namespace mv::compositor {
namespace {

constexpr size_t kGuard = 64;  // bytes checked on both sides of every row
// Not zero, so that stray clearing past the ends of a row is noticed.
constexpr uint8_t kGuardByte = 0xA5;
constexpr size_t kMaxBytes = 67 * 4;  // rows of 0..67 pixels

// A level the processor lacks yields no set and is left out, so how much the tests below cover
// depends on the machine they run on.
std::vector<FastRows> runnable_sets() {
  std::vector<FastRows> sets;
  for (SimdLevel level : {SimdLevel::portable, SimdLevel::sse2, SimdLevel::avx2}) {
    if (auto rows = fast_rows_at(level, detect_cpu_features())) sets.push_back(*rows);
  }
  return sets;
}

// A destination row with guard bytes around it; `offset` shifts it off vector alignment.
struct GuardedRow {
  std::vector<uint8_t> bytes;
  size_t offset;
  size_t size;

  // The content starts after kGuard + misalign bytes and is followed by exactly kGuard more. An
  // empty row is allowed: the buffer is then all guard, and any write that changes a byte counts
  // as a fault.
  GuardedRow(const std::vector<uint8_t>& content, size_t misalign)
      : bytes(content.size() + 2 * kGuard + misalign, kGuardByte),
        offset(kGuard + misalign),
        size(content.size()) {
    for (size_t i = 0; i < size; i++) bytes[offset + i] = content[i];
  }
  uint8_t* data() { return bytes.data() + offset; }
  std::vector<uint8_t> content() const {
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; i++) out[i] = bytes[offset + i];
    return out;
  }
  // Looks at everything except the content, including the extra misalign bytes in front.
  bool guards_intact() const {
    for (size_t i = 0; i < bytes.size(); i++) {
      if ((i < offset || i >= offset + size) && bytes[i] != kGuardByte) return false;
    }
    return true;
  }
};

// Variant 1 is the full-opacity routine and takes 256 alone; variant 0 takes each of 0..255. The
// opacity passed to a row has to belong to the variant it was picked with.
std::vector<int> opacities_of(int variant) {
  if (variant == 1) return {256};
  std::vector<int> all;
  for (int o = 0; o < 256; o++) all.push_back(o);
  return all;
}

std::array<uint16_t, 256> random_weights(std::mt19937& rng) {
  std::array<uint16_t, 256> w;
  for (auto& x : w) x = static_cast<uint16_t>(rng() % 257);
  // Plants the special weights at every seventh entry, since chance would rarely hit them: entry 0
  // gets 0, entry 7 gets 1, entry 14 gets 256, and so on in turn. Weights 0 and 1 leave a pixel
  // alone and 256 replaces it fully, so these are the likeliest places for a vector path to
  // differ.
  for (int i = 0; i < 256; i += 7) w[i] = static_cast<uint16_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : 256);
  return w;
}

TEST(FastRows, EveryBlendRowMatchesTheReference) {
  // The fixed seed makes a failing row come out the same on the next run.
  std::mt19937 rng(20240611);
  const auto weights = random_weights(rng);
  for (const FastRows& set : runnable_sets()) {
    const RowTable table = make_row_table(set);
    for (int k = 0; k < kSourceKindCount; k++) {
      const auto kind = static_cast<SourceKind>(k);
      for (int mode = 0; mode < kBlendModeCount; mode++) {
        for (int variant = 0; variant < 2; variant++) {
          const RowRoutine fast = row_routine(table, kind, mode, variant);
          const RowRoutine ref = reference_row(kind, mode, variant);
          ASSERT_NE(fast, nullptr);
          // The table may hold the reference routine itself for this combination, and comparing it
          // with itself would prove nothing.
          if (fast == ref) continue;
          for (int opacity : opacities_of(variant)) {
            const auto dst_pool = random_bytes(rng, kMaxBytes);
            const auto src = random_bytes(rng, kMaxBytes);
            const auto mask = random_bytes(rng, kMaxBytes);
            const RowContext ctx{&test_blender().tables, weights.data(), opacity};
            // The plain kind is per byte, so odd byte counts matter there too.
            const size_t step = kind == SourceKind::plain && opacity % 64 == 0 ? 1 : 4;
            // Single-byte steps are used for the plain kind at opacities 0, 64, 128, 192 and 256;
            // other combinations go up by whole pixels to keep the run short. Length 0 is included
            // and must write nothing.
            for (size_t bytes = 0; bytes <= kMaxBytes; bytes += step) {
              const std::vector<uint8_t> dst(dst_pool.begin(),
                                             dst_pool.begin() + static_cast<ptrdiff_t>(bytes));
              GuardedRow want(dst, 0);
              // The reference row has no added offset while the fast one is shifted by 1 to 4
              // bytes, so a routine that assumes an aligned destination cannot pass by luck. The
              // source and mask are shared by both calls.
              GuardedRow got(dst, bytes % 4 + 1);
              ref(ctx, want.data(), src.data(), mask.data(), bytes);
              fast(ctx, got.data(), src.data(), mask.data(), bytes);
              ASSERT_EQ(got.content(), want.content())
                  << set.name << " kind " << k << " mode " << mode << " variant " << variant
                  << " opacity " << opacity << " bytes " << bytes;
              ASSERT_TRUE(got.guards_intact()) << set.name << " wrote outside the row";
            }
          }
        }
      }
    }
  }
}

TEST(FastRows, OtherSlotsMatchThePortableSet) {
  std::mt19937 rng(7);
  // Here the portable set is the yardstick, as these slots are not reached through reference_row.
  // It is also among the sets under test, where the comparison is trivial but the guard check
  // still counts.
  const FastRows portable = portable_fast_rows();
  for (const FastRows& set : runnable_sets()) {
    for (size_t bytes = 0; bytes <= 67 * 4; bytes++) {
      const auto first = random_bytes(rng, bytes);
      const auto second = random_bytes(rng, bytes);
      // Both ends of the fade, the values next to them and the midpoint.
      for (int level : {0, 1, 2, 128, 255, 256}) {
        GuardedRow want(first, 0), got(first, 3);
        portable.cross_fade(want.data(), first.data(), second.data(), level, bytes);
        set.cross_fade(got.data(), first.data(), second.data(), level, bytes);
        ASSERT_EQ(got.content(), want.content()) << set.name << " cross fade " << bytes;
        ASSERT_TRUE(got.guards_intact());
      }
      GuardedRow want(first, 0), got(first, 1);
      portable.fill_word(want.data(), 0x11223344u, bytes);
      set.fill_word(got.data(), 0x11223344u, bytes);
      ASSERT_EQ(got.content(), want.content()) << set.name << " fill " << bytes;
      ASSERT_TRUE(got.guards_intact());
      // Halving works on whole pixels and reads two source pixels from each row for every one it
      // writes, hence source rows of twice the length.
      if (bytes % 4 == 0) {
        const auto row0 = random_bytes(rng, 2 * bytes);
        const auto row1 = random_bytes(rng, 2 * bytes);
        GuardedRow hw(first, 0), hg(first, 2);
        portable.halve(hw.data(), row0.data(), row1.data(), bytes);
        set.halve(hg.data(), row0.data(), row1.data(), bytes);
        ASSERT_EQ(hg.content(), hw.content()) << set.name << " halve " << bytes;
        ASSERT_TRUE(hg.guards_intact());
      }
    }
  }
}

TEST(FastRows, FillsAndHalvingBytes) {
  const FastRows f = portable_fast_rows();
  std::vector<uint8_t> row(7, 9);
  // The word is laid down lowest byte first, and a length of 7 cuts the second copy after three
  // bytes.
  f.fill_word(row.data(), 0x04030201u, 7);
  EXPECT_EQ(row, (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3}));
  f.fill_byte(row.data(), 0x7F, 3);
  EXPECT_EQ(row, (std::vector<uint8_t>{0x7F, 0x7F, 0x7F, 4, 1, 2, 3}));
  f.fill_zero(row.data() + 5, 2);
  EXPECT_EQ(row, (std::vector<uint8_t>{0x7F, 0x7F, 0x7F, 4, 1, 0, 0}));

  // (1 + 2 + 3 + 5) / 4 truncates to 2; 255 * 4 / 4 stays 255.
  const uint8_t row0[] = {1, 255, 0, 0, 2, 255, 0, 0};
  const uint8_t row1[] = {3, 255, 0, 3, 5, 255, 0, 0};
  uint8_t out[4];
  // Each output byte averages the same channel of four pixels, so bytes 0 and 4 of both rows feed
  // output byte 0. The last channel sums to 3 and truncates to 0.
  f.halve(out, row0, row1, 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{2, 255, 0, 0}));

  const uint8_t first[] = {0, 255, 100};
  const uint8_t second[] = {255, 0, 100};
  uint8_t faded[3];
  // Both of the first two bytes land on 127.5 and must round down to 127, whether the fade rises
  // or falls.
  f.cross_fade(faded, first, second, 128, 3);
  EXPECT_EQ(std::vector<uint8_t>(faded, faded + 3), (std::vector<uint8_t>{127, 127, 100}));
  f.cross_fade(faded, first, second, 256, 3);
  EXPECT_EQ(std::vector<uint8_t>(faded, faded + 3), (std::vector<uint8_t>{255, 0, 100}));
}

TEST(FastRows, CompositeIntoADestinationWithAlpha) {
  using Pixel = std::array<uint8_t, 4>;
  const FastRows f = portable_fast_rows();
  const struct {
    const char* what;
    CompositeRow row;
    // Both factors are in 256ths and apply to alpha: opacity to the source, dest_scale to the
    // destination. An opaque source at 128 has alpha 255 * 128 / 256 = 127, and a dest_scale of 0
    // makes the destination count as transparent.
    int opacity;
    int dest_scale;
    Pixel src, dst, result;
  } cases[] = {
      {"transparent source changes nothing", f.composite, 256, 256, {255, 255, 255, 0},
       {1, 2, 3, 200}, {1, 2, 3, 200}},
      {"opaque source replaces", f.composite, 256, 256, {10, 20, 30, 255}, {1, 2, 3, 200},
       {10, 20, 30, 255}},
      {"over a transparent destination the colour is the source's", f.composite, 256, 256,
       {10, 20, 30, 128}, {200, 200, 200, 0}, {10, 20, 30, 128}},
      // a = 255 + 128 - 128; w = floor(128 * 256 / 255) = 128.
      {"half over opaque", f.composite, 256, 256, {255, 0, 100, 128}, {0, 255, 100, 255},
       {127, 127, 100, 255}},
      {"both transparent", f.composite, 256, 256, {9, 9, 9, 0}, {1, 2, 3, 0}, {1, 2, 3, 0}},
      {"opacity scales the source alpha", f.composite_opacity, 128, 256, {10, 20, 30, 255},
       {0, 0, 0, 0}, {10, 20, 30, 127}},
      {"opacity 0 changes nothing", f.composite_opacity, 0, 256, {10, 20, 30, 255},
       {1, 2, 3, 200}, {1, 2, 3, 200}},
      {"a faded-out destination takes the source colour", f.composite_faded, 256, 0,
       {10, 20, 30, 100}, {1, 2, 3, 255}, {10, 20, 30, 100}},
      {"fading alone halves the destination alpha", f.composite_faded_opacity, 256, 128,
       {10, 20, 30, 0}, {1, 2, 3, 255}, {1, 2, 3, 127}},
      // a_s = 127, a_d = 127: a = 254 - 63 = 191; w = floor(127 * 256 / 191) = 170.
      {"both scaled", f.composite_faded_opacity, 128, 128, {255, 255, 255, 255},
       {0, 0, 0, 255}, {169, 169, 169, 191}},
  };
  for (const auto& c : cases) {
    // The row blends in place, so each case works on its own copy of the destination.
    Pixel dst = c.dst;
    c.row(test_blender().tables, dst.data(), c.src.data(), c.opacity, c.dest_scale, 4);
    EXPECT_EQ(dst, c.result) << c.what;
  }
}

TEST(FastRows, SelectionPrefersTheWidestSetTheProcessorHas) {
  // With no feature flag set only the portable set can be chosen, which tests the fallback even on
  // a machine that has vector units.
  const CpuFeatures none{};
  EXPECT_EQ(std::string(select_fast_rows(none).name), "portable");
  EXPECT_FALSE(fast_rows_at(SimdLevel::avx2, none).has_value());
  const CpuFeatures cpu = detect_cpu_features();
  const std::string chosen = select_fast_rows(cpu).name;
  // The order matters: a processor with AVX2 normally reports SSE2 as well, and the wider set has
  // to win.
  if (cpu.avx2) {
    EXPECT_EQ(chosen, "avx2");
  } else if (cpu.sse2) {
    EXPECT_EQ(chosen, "sse2");
  }
}

}  // namespace
}  // namespace mv::compositor
