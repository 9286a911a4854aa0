// A full 640 x 480 page of 400 different double-byte characters at size 24, smooth, blend 1,
// drawn through draw_text_char with a cold glyph cache (every glyph rendered again). The
// reference in the same run is FreeType alone rendering the same 400 glyphs at the same 96-pixel
// height in monochrome, the least a cold page must do; "x_freetype" and the summary line are the
// page's time over it. The warm page (every glyph cached) is printed for its own sake: it has no
// reference doing the same work.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/text_draw.h"
#include "platform/text_encoding.h"
#include "ratio_reporter.h"  // bench/

#ifndef MORVEL_BENCH_FONT
#define MORVEL_BENCH_FONT ""
#endif

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int kCharacters = 400;
constexpr int kPerLine = 20;
constexpr int32_t kSize = 24;

// 400 consecutive kanji of code page 932, from 亜 on.
std::vector<std::string> page_text() {
  std::vector<std::string> chars;
  for (int lead = 0x88; static_cast<int>(chars.size()) < kCharacters; lead++) {
    for (int trail = lead == 0x88 ? 0x9F : 0x40; trail <= 0xFC; trail++) {
      if (trail == 0x7F) continue;
      chars.push_back({static_cast<char>(lead), static_cast<char>(trail)});
      if (static_cast<int>(chars.size()) == kCharacters) break;
    }
  }
  return chars;
}

uint32_t code_point(const std::string& sjis) {
  std::string u;
  mv::platform::sjis_to_utf8(sjis, u);
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(u[i])); };
  return u.size() == 3 ? (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F) : 0;
}

// FreeType alone on the bench font at the engine's smooth canvas height.
struct BareFreeType {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  std::vector<uint32_t> codes;

  explicit BareFreeType(const std::vector<std::string>& text) {
    if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, MORVEL_BENCH_FONT, 0, &face) != 0) {
      face = nullptr;
      return;
    }
    FT_Size_RequestRec size{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, 4 * kSize * 64, 0, 0};
    FT_Request_Size(face, &size);
    for (const std::string& c : text) codes.push_back(code_point(c));
  }
  ~BareFreeType() {
    if (face != nullptr) FT_Done_Face(face);
    if (lib != nullptr) FT_Done_FreeType(lib);
  }
  void render_page() {
    for (uint32_t cp : codes) {
      FT_Load_Char(face, cp, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO);
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  // Seconds for one page, the best of a few runs.
  double page_seconds() {
    double best = 1e9;
    for (int run = 0; run < 5; run++) {
      auto start = std::chrono::steady_clock::now();
      render_page();
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
  }
};

void BM_FreeTypeAlone(benchmark::State& state) {
  BareFreeType ft(page_text());
  if (ft.face == nullptr) {
    state.SkipWithError("the IPA Gothic font is not installed");
    return;
  }
  for (auto _ : state) {
    ft.render_page();
  }
  state.SetLabel("reference: 400 glyphs rendered, no drawing");
}
BENCHMARK(BM_FreeTypeAlone)->Unit(benchmark::kMicrosecond);

void draw_page(benchmark::State& state, bool cold) {
  const std::vector<std::string> text = page_text();
  std::string error;
  auto fonts = mv::platform::fonts::make_font_system({MORVEL_BENCH_FONT}, error);
  if (!fonts) {
    state.SkipWithError(("no font: " + error).c_str());
    return;
  }
  mv::TextState ts;
  ts.fonts = fonts.get();
  mv::DisplayObject page;
  page.width = kWidth;
  page.height = kHeight;
  page.pixels.assign(static_cast<size_t>(kWidth) * (kHeight + 1) * 4 + 4, 0x40);
  mv::GlyphStyle style{0xFFFFFF, 0xC0C0FF, kSize, kSize, false, true, 1, 0};
  BareFreeType ft(text);
  const double reference = ft.face != nullptr ? ft.page_seconds() : 0;
  auto draw = [&] {
    for (int i = 0; i < kCharacters; i++) {
      int32_t advance = 0;
      mv::draw_text_char(ts, text[static_cast<size_t>(i)], style, (i % kPerLine) * kSize,
                         (i / kPerLine) * kSize, page, nullptr, advance);
    }
  };
  draw();  // the warm page starts with every glyph cached
  double spent = 0;
  for (auto _ : state) {
    if (cold) {
      mv::clear_glyph_cache(ts.cache);
    }
    auto start = std::chrono::steady_clock::now();
    draw();
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(page.pixels.data());
  }
  if (cold && reference > 0 && state.iterations() > 0) {
    state.counters["x_freetype"] = spent / static_cast<double>(state.iterations()) / reference;
  }
  state.SetLabel(cold ? "page, cold glyph cache" : "page, warm glyph cache (no reference)");
}

void BM_PageColdCache(benchmark::State& state) { draw_page(state, true); }
void BM_PageWarmCache(benchmark::State& state) { draw_page(state, false); }
BENCHMARK(BM_PageColdCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageWarmCache)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return mv::bench::run_with_summary(argc, argv, [](const mv::bench::RatioReporter::Times& t) {
    const auto cold = t.find("BM_PageColdCache");
    const auto alone = t.find("BM_FreeTypeAlone");
    if (cold == t.end() || alone == t.end() || alone->second <= 0) return;
    std::printf("\npage of %d glyphs, cold glyph cache: %.0f us; FreeType rendering them alone: "
                "%.0f us (%.2fx)\n",
                kCharacters, cold->second, alone->second, cold->second / alone->second);
  });
}
