/*
 * Holds the fixed table that ties each setting's name to its word in mvcfg.dat, its permitted
 * values and its texts, and looks things up in it. The file code goes through all_settings to fill
 * and mend words, and the form takes its rows from it in table order. parse_value turns typed text
 * into a word value, and choice_name turns a word value back into text.
 */
#include "settings_table.h"

#include <charconv>
#include <cstdio>

namespace mv::settings {

namespace {

constexpr Choice kOffOn[] = {
    {"off", 0, "off", "しない"},
    {"on", 1, "on", "する"},
};
// The numbers run against the names here: on is stored as 0 and off as 1. The two must not be
// swapped to match the other on/off lists, or files already written would change meaning.
constexpr Choice kProcessors[] = {
    {"off", 1, "one processor", "1 つのプロセッサだけ"},
    {"on", 0, "several processors", "複数のプロセッサを使う"},
};
constexpr Choice kDisplayMode[] = {
    {"exact", 0, "the picture's size", "画面と同じ大きさ"},
    {"smallest", 1, "smallest that holds the picture", "画面が収まる最小のモード"},
};
constexpr Choice kRenderer[] = {
    {"software", 0, "software", "ソフトウェア"},
    {"direct3d", 1, "Direct3D texture drawing", "Direct3D テクスチャ描画"},
};
constexpr Choice kVertex[] = {
    {"hardware", 0, "hardware first", "ハードウェアから試す"},
    {"software", 1, "software only", "ソフトウェアのみ"},
};
constexpr Choice kTextureDepth[] = {
    {"32", 0, "32 bits a pixel", "32 ビット"},
    {"16", 1, "16 bits a pixel", "16 ビット"},
};
// The stored word is a small code and not the size itself: the name 1024 is stored as 1, and 256
// as 2.
constexpr Choice kTextureLimit[] = {
    {"none", 0, "no limit", "制限なし"},
    {"1024", 1, "1024 x 1024", "1024 × 1024"},
    {"256", 2, "256 x 256", "256 × 256"},
};
constexpr Choice kFilter[] = {
    {"point", 0, "nearest pixel", "最近傍"},
    {"linear", 1, "linear", "線形"},
    {"anisotropic", 2, "anisotropic", "異方性"},
};

// Entries are filled by position: name, word, choices, low, high, built-in value, then the texts.
// The word is used unchecked as an index into the 32 words of a file, so it must stay from 0 to
// 31, and two entries must not share one. With choices, low and high are unused and the built-in
// value must be one of the choices' word values. For processors it is 1, so a missing file means
// one processor, while a zero word in a file that exists means several.
constexpr Setting kSettings[] = {
    {"renderer", 11, kRenderer, 0, 0, 0, "Renderer", "描画方式",
     "Direct3D draws texture objects, and writes an environment report to info.txt at start.",
     "Direct3D はテクスチャオブジェクトを描き、起動時に info.txt へ環境レポートを書きます。"},
    {"processors", 4, kProcessors, 0, 0, 1, "Processor use", "プロセッサ",
     "Several processors compose each frame faster; one keeps the game on a single thread.",
     "複数のプロセッサで画面を速く合成します。1 つにすると合成は 1 スレッドで行います。"},
    {"workers",
     19,
     {},
     0,
     64,
     0,
     "Compositor threads",
     "合成スレッド数",
     "The most threads that compose a frame (0: the default, 2), never more than the processors.",
     "画面を合成するスレッドの上限です (0 は既定の 2)。プロセッサの数を超えません。"},
    {"display_mode", 6, kDisplayMode, 0, 0, 0, "Full-screen display mode",
     "フルスクリーンの画面モード",
     "Full screen switches the display to this mode; without it, the desktop is filled scaled.",
     "フルスクリーンでこの画面モードに切り替えます。モードがなければ拡大して表示します。"},
    {"vertex_processing", 12, kVertex, 0, 0, 0, "Vertex processing", "頂点処理",
     "How the Direct3D device is made: hardware vertex processing first, or software only.",
     "Direct3D デバイスの作り方です。ハードウェア頂点処理から試すか、ソフトウェアにします。"},
    {"texture_depth", 13, kTextureDepth, 0, 0, 0, "Texture colour depth", "テクスチャの色数",
     "16-bit textures take half the memory and show fewer colours.",
     "16 ビットのテクスチャはメモリが半分で、色数が減ります。"},
    {"dither", 14, kOffOn, 0, 0, 0, "Dither 16-bit textures", "16 ビットのディザ",
     "Dithering hides the bands of 16-bit textures.",
     "ディザで 16 ビットのテクスチャの色の段差を目立たなくします。"},
    {"texture_limit", 15, kTextureLimit, 0, 0, 0, "Texture size limit", "テクスチャの大きさの上限",
     "Texture objects are cut into tiles no larger than this.",
     "テクスチャオブジェクトをこの大きさ以下のタイルに分けます。"},
    {"magnify_filter", 16, kFilter, 0, 0, 0, "Magnification filter", "拡大フィルタ",
     "How textures are sampled when drawn larger.", "テクスチャを拡大して描くときの補間です。"},
    {"minify_filter", 17, kFilter, 0, 0, 0, "Minification filter", "縮小フィルタ",
     "How textures are sampled when drawn smaller.", "テクスチャを縮小して描くときの補間です。"},
    {"mipmaps", 18, kOffOn, 0, 0, 0, "Mipmaps", "ミップマップ",
     "Texture objects that ask for a mipmap level get one (smoother when drawn small).",
     "ミップマップを求めるテクスチャオブジェクトに作ります (縮小が滑らかになります)。"},
    {"game_flag", 7, kOffOn, 0, 0, 0, "Game's own flag", "ゲーム用フラグ",
     "A switch the game reads (SYSTEM 20021); what it does is up to the game.",
     "ゲームが読むスイッチです (SYSTEM 20021)。意味はゲームが決めます。"},
    {"window_menu", 0, kOffOn, 0, 0, 0, "Window and menu flag", "ウィンドウとメニュー",
     "Read by the engine but with no effect in MORVEL.", "MORVEL では効果がありません。", false},
    {"word1", 1, kOffOn, 0, 0, 0, "Flag 1", "フラグ 1", "No effect in MORVEL.",
     "MORVEL では効果がありません。", false},
    {"image_processing", 2, kOffOn, 0, 0, 0, "Image processing mode", "画像処理モード",
     "No effect in MORVEL.", "MORVEL では効果がありません。", false},
    {"allocation", 3, kOffOn, 0, 0, 0, "Allocation mode", "メモリ確保モード",
     "No effect in MORVEL.", "MORVEL では効果がありません。", false},
    {"display_cooperative", 5, kOffOn, 0, 0, 0, "Display cooperative level", "画面の協調レベル",
     "No effect in MORVEL.", "MORVEL では効果がありません。", false},
};

}  // namespace

std::span<const Setting> all_settings() { return kSettings; }

// Compares names exactly, case included, and gives null for an unknown one. The pointer leads into
// the static table, so it may be kept.
const Setting* find_setting(std::string_view name) {
  for (const Setting& s : kSettings) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Gives null when no choice has the value, and so for each number setting, whose choices are
// empty; callers must be ready for that.
const Choice* find_choice(const Setting& setting, uint32_t word_value) {
  for (const Choice& c : setting.choices) {
    if (c.word_value == word_value) return &c;
  }
  return nullptr;
}

std::optional<uint32_t> parse_value(const Setting& setting, std::string_view text) {
  for (const Choice& c : setting.choices) {
    // The name is compared before any reading as a number, so 256 for texture_limit gives the word
    // 2.
    if (c.name == text) return c.word_value;
  }
  // A setting with choices takes their names only: 1 for dither is refused, although on is stored
  // as 1.
  if (!setting.choices.empty()) return std::nullopt;
  uint32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The end test refuses trailing text such as 4x. from_chars itself fails on empty text, a
  // leading sign or space, and numbers too large for 32 bits. For workers, 64 passes and 65 does
  // not.
  if (ec != std::errc() || end != text.data() + text.size() || n < setting.low ||
      n > setting.high) {
    return std::nullopt;
  }
  return n;
}

// The result points either into the static table or into the caller's buffer, so the buffer must
// outlive it and not be reused while the text is still needed.
std::string_view choice_name(const Setting& setting, uint32_t word_value,
                             std::array<char, 16>& buffer) {
  if (const Choice* c = find_choice(setting, word_value)) return c->name;
  // The longest number, 4294967295, has 10 digits, so it fits in the 16 bytes with its ending zero
  // and n is the full length.
  const int n = std::snprintf(buffer.data(), buffer.size(), "%u", word_value);
  return std::string_view(buffer.data(), static_cast<size_t>(n));
}

}  // namespace mv::settings
