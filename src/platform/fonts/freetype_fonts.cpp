// Fonts through fontconfig (the list, well-known names, fallback) and FreeType (monochrome
// glyphs), standing where GDI's font enumeration and text output stand on Windows.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "platform/fonts/font_system.h"
#include "platform/text_encoding.h"

namespace mv::platform::fonts {

namespace {

// A file and its face index inside it (collections hold several).
struct FaceFile {
  std::string path;
  int index = -1;
  int weight = 0;
  bool present() const { return index >= 0; }
};

struct Family {
  std::string utf8_name;
  FaceFile regular;
  FaceFile bold;
};

struct OpenFace {
  FT_Face face = nullptr;
  int32_t height = 0;  // the cell height last requested
  long ascent = 0;     // the baseline below the cell's top at that height, in pixels
};

// Windows face names games ask for, and the kind of face that stands in for each.
struct WellKnownFace {
  const char* name;
  const char* generic;
  bool proportional;
};
constexpr WellKnownFace kWellKnown[] = {
    {"ＭＳ ゴシック", "sans-serif", false}, {"ＭＳ Ｐゴシック", "sans-serif", true},
    {"標準ゴシック", "sans-serif", false},  {"ＭＳ 明朝", "serif", false},
    {"ＭＳ Ｐ明朝", "serif", true},         {"標準明朝", "serif", false},
};

std::string string_of(FcPattern* p, const char* object, int n = 0) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, object, n, &s) != FcResultMatch || s == nullptr) {
    return {};
  }
  return reinterpret_cast<const char*>(s);
}

int int_of(FcPattern* p, const char* object, int fallback) {
  int v = 0;
  return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

// The family name GDI would show on a Japanese desktop: the Japanese one where the font has one.
std::string family_name(FcPattern* p) {
  std::string first = string_of(p, FC_FAMILY);
  for (int n = 0;; n++) {
    std::string name = string_of(p, FC_FAMILY, n);
    if (name.empty()) {
      break;
    }
    if (string_of(p, FC_FAMILYLANG, n).rfind("ja", 0) == 0) {
      return name;
    }
  }
  return first;
}

bool covers_japanese(FcPattern* p) {
  FcLangSet* langs = nullptr;
  return FcPatternGetLangSet(p, FC_LANG, 0, &langs) == FcResultMatch &&
         FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

uint8_t pitch_class(FcPattern* p) {
  int spacing = int_of(p, FC_SPACING, FC_PROPORTIONAL);
  return spacing == FC_PROPORTIONAL ? kPitchVariable : kPitchFixed;
}

// Keeps the upright face nearest to the wanted weight in each slot.
void consider(Family& family, FcPattern* p) {
  if (int_of(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN) {
    return;
  }
  FaceFile file{string_of(p, FC_FILE), int_of(p, FC_INDEX, 0), int_of(p, FC_WEIGHT, FC_WEIGHT_REGULAR)};
  if (file.path.empty()) {
    return;
  }
  auto distance = [](int w, int wanted) { return w > wanted ? w - wanted : wanted - w; };
  FaceFile& slot = file.weight >= FC_WEIGHT_BOLD ? family.bold : family.regular;
  int wanted = file.weight >= FC_WEIGHT_BOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
  if (!slot.present() || distance(file.weight, wanted) < distance(slot.weight, wanted)) {
    slot = file;
  }
}

// The one character of Shift-JIS bytes as a code point; 0 when it is none.
uint32_t code_point(iconv_t cd, std::string_view character) {
  if (cd == reinterpret_cast<iconv_t>(-1) || character.empty()) {
    return 0;
  }
  unsigned char out[8] = {};
  char* src = const_cast<char*>(character.data());  // iconv's prototype is not const-correct
  size_t src_left = character.size();
  char* dst = reinterpret_cast<char*>(out);
  size_t dst_left = sizeof out;
  size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (r == static_cast<size_t>(-1) || src_left != 0 || sizeof out - dst_left != 4) {
    return 0;
  }
  return static_cast<uint32_t>(out[0]) | static_cast<uint32_t>(out[1]) << 8 |
         static_cast<uint32_t>(out[2]) << 16 | static_cast<uint32_t>(out[3]) << 24;
}

// The whole pixels per em and the ascent that Windows gives a face for a positive font height,
// which it reads as the cell: OS/2's Windows ascent plus descent (hhea's where a font lacks
// them, else the em) maps to the height, rounded to whole pixels per em and made smaller while
// the rounded ascent and descent would pass the height.
struct CellSize {
  long ppem = 1;
  long ascent = 0;
};

CellSize cell_size(FT_Face face, int32_t height) {
  const long em = face->units_per_EM > 0 ? face->units_per_EM : 1;
  long ascent = em, descent = 0;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  } else if (hhea != nullptr && hhea->Ascender - hhea->Descender > 0) {
    ascent = hhea->Ascender;
    descent = -hhea->Descender;
  }
  const long cell = ascent + descent;
  auto scaled = [em](long units, long ppem) { return (units * ppem + em / 2) / em; };
  // A cell far below the em (a damaged font) would ask FreeType for huge glyphs: at most twice
  // the height.
  long ppem = std::clamp((em * height + cell / 2) / cell, 1L, 2L * std::max(height, 1));
  while (ppem > 1 && scaled(ascent, ppem) + scaled(descent, ppem) > height) {
    ppem--;
  }
  return {ppem, scaled(ascent, ppem)};
}

class FreeTypeFonts final : public FontSystem {
 public:
  ~FreeTypeFonts() override {
    for (auto& [key, open] : open_) {
      FT_Done_Face(open.face);
    }
    if (library_ != nullptr) FT_Done_FreeType(library_);
    if (config_ != nullptr) FcConfigDestroy(config_);
    if (to_utf32_ != reinterpret_cast<iconv_t>(-1)) iconv_close(to_utf32_);
  }

  bool start(const std::vector<std::string>& font_files, std::string& error) {
    to_utf32_ = iconv_open("UTF-32LE", "CP932");
    if (font_files.empty()) {
      config_ = FcInitLoadConfigAndFonts();
    } else {
      config_ = FcConfigCreate();
      for (const std::string& file : font_files) {
        if (config_ != nullptr &&
            !FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(file.c_str()))) {
          error = "the font file " + file + " cannot be read as a font";
          return false;
        }
      }
    }
    if (config_ == nullptr) {
      error = "fontconfig could not load its configuration";
      return false;
    }
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      error = "FreeType could not start";
      return false;
    }
    list_families();
    fallback_ = match("sans-serif", false);
    return true;
  }

  const std::vector<FontFace>& faces() const override { return faces_; }

  int32_t substitute(std::string_view name) override {
    std::string utf8;
    if (!sjis_to_utf8(name, utf8)) {
      return -1;
    }
    for (const WellKnownFace& known : kWellKnown) {
      if (utf8 == known.name) {
        return match(known.generic, known.proportional);
      }
    }
    return -1;
  }

  RenderResult render(const GlyphRequest& request, uint8_t* canvas, int32_t side) override {
    if (request.height <= 0 || request.face < 0 ||
        static_cast<size_t>(request.face) >= families_.size()) {
      return RenderResult::ok;
    }
    uint32_t cp = code_point(to_utf32_, request.character);
    if (cp == 0) {
      return RenderResult::ok;
    }
    const Family& family = families_[static_cast<size_t>(request.face)];
    bool embolden = request.bold && !family.bold.present();
    const FaceFile& file = request.bold && family.bold.present() ? family.bold
                           : family.regular.present()          ? family.regular
                                                               : family.bold;
    OpenFace* open = sized_face(file, request.height);
    if (open == nullptr) {
      return RenderResult::no_face;
    }
    FT_UInt glyph = FT_Get_Char_Index(open->face, cp);
    if (glyph == 0 && fallback_ >= 0 && fallback_ != request.face) {
      const Family& other = families_[static_cast<size_t>(fallback_)];
      OpenFace* alternative = sized_face(other.regular.present() ? other.regular : other.bold,
                                         request.height);
      if (alternative != nullptr) {
        open = alternative;
        glyph = FT_Get_Char_Index(open->face, cp);
        embolden = request.bold;
      }
    }
    FT_Face face = open->face;
    if (glyph == 0) {
      return RenderResult::ok;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0) {
      return RenderResult::ok;
    }
    if (embolden) {
      FT_GlyphSlot_Embolden(face->glyph);
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
      return RenderResult::ok;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
      return RenderResult::ok;
    }
    // The cell's top is at 0, so the baseline sits at the scaled Windows ascent, unless the
    // caller moves it.
    const long baseline = request.baseline >= 0 ? request.baseline : open->ascent;
    long left = face->glyph->bitmap_left;
    long top = baseline - face->glyph->bitmap_top;
    const int32_t stride = side / 8;
    // Whole bytes when the bitmap lies inside the canvas across; pixel by pixel at an edge.
    const bool inside = left >= 0 && left + static_cast<long>(bitmap.width) <= side;
    const int shift = static_cast<int>(left & 7);
    for (unsigned row = 0; row < bitmap.rows; row++) {
      long y = top + static_cast<long>(row);
      if (y < 0 || y >= side) {
        continue;
      }
      const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
      uint8_t* dst = canvas + y * stride;
      if (inside) {
        uint8_t* out = dst + (left >> 3);
        const long bytes = (static_cast<long>(bitmap.width) + 7) / 8;
        for (long b = 0; b < bytes; b++) {
          const unsigned ink = src[b];
          out[b] = static_cast<uint8_t>(out[b] & ~(ink >> shift));
          if (shift != 0 && (left >> 3) + b + 1 < stride) {
            out[b + 1] = static_cast<uint8_t>(out[b + 1] & ~(ink << (8 - shift)));
          }
        }
        continue;
      }
      for (unsigned col = 0; col < bitmap.width; col++) {
        long x = left + static_cast<long>(col);
        if (x < 0 || x >= side || (src[col >> 3] & (0x80 >> (col & 7))) == 0) {
          continue;
        }
        dst[x >> 3] = static_cast<uint8_t>(dst[x >> 3] & ~(0x80 >> (x & 7)));
      }
    }
    return RenderResult::ok;
  }

  LineMetrics line_metrics(int32_t face_index, int32_t height) override {
    LineMetrics m;
    if (height <= 0 || face_index < 0 || static_cast<size_t>(face_index) >= families_.size()) {
      return m;
    }
    const Family& family = families_[static_cast<size_t>(face_index)];
    OpenFace* open = sized_face(family.regular.present() ? family.regular : family.bold, height);
    if (open == nullptr) {
      return m;
    }
    FT_Face face = open->face;
    const FT_Size_Metrics& size = face->size->metrics;
    // Glyphs are drawn with their baseline at the cell's scaled Windows ascent.
    m.baseline = static_cast<int32_t>(open->ascent);
    long ascent = std::max<long>(size.ascender, open->ascent * 64);
    long descent = -size.descender;
    // GDI lays text out by these; many Japanese fonts draw their descenders down to them.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->version != 0xFFFF) {
      ascent = std::max(ascent, FT_MulFix(os2->usWinAscent, size.y_scale));
      descent = std::max(descent, FT_MulFix(os2->usWinDescent, size.y_scale));
    }
    m.ascent = static_cast<int32_t>((ascent + 63) >> 6);
    m.descent = static_cast<int32_t>((descent + 63) >> 6);
    return m;
  }

 private:
  void list_families() {
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_LANG, FC_SPACING,
                                            FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* set = FcFontList(config_, all, objects);
    std::map<std::string, size_t> index_of;
    for (int i = 0; set != nullptr && i < set->nfont; i++) {
      FcPattern* p = set->fonts[i];
      std::string name = family_name(p);
      if (name.empty()) {
        continue;
      }
      auto [it, added] = index_of.emplace(name, families_.size());
      if (added) {
        std::string sjis;
        utf8_to_sjis(name, sjis);
        families_.push_back({name, {}, {}});
        faces_.push_back({sjis, static_cast<uint8_t>(covers_japanese(p) ? 0 : 1), pitch_class(p)});
      }
      consider(families_[it->second], p);
    }
    if (set != nullptr) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    // fontconfig finds no spacing in some fixed-pitch Japanese faces (Noto Sans Mono CJK has a
    // few glyphs of other widths); their Latin and kana advances tell.
    for (size_t i = 0; i < families_.size(); i++) {
      if (faces_[i].other_script == 0 && faces_[i].pitch_class == kPitchVariable &&
          fixed_advances(families_[i])) {
        faces_[i].pitch_class = kPitchFixed;
      }
    }
  }

  // True when i, W and 0 advance alike and あ as much or twice as much, in font units.
  // The face is opened for the check alone and closed at once: a desktop's CJK collections hold
  // tens of faces, and keeping them all open would cost megabytes before any text is drawn.
  bool fixed_advances(const Family& family) {
    const FaceFile& file = family.regular.present() ? family.regular : family.bold;
    FT_Face face = nullptr;
    if (!file.present() || FT_New_Face(library_, file.path.c_str(), file.index, &face) != 0) {
      return false;
    }
    auto advance = [&](uint32_t cp) -> FT_Pos {
      const FT_UInt glyph = FT_Get_Char_Index(face, cp);
      if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) {
        return -1;
      }
      return face->glyph->metrics.horiAdvance;
    };
    const FT_Pos narrow = advance('i');
    bool fixed = narrow > 0 && advance('W') == narrow && advance('0') == narrow;
    if (fixed) {
      const FT_Pos kana = advance(0x3042);
      fixed = kana < 0 || kana == narrow || kana == 2 * narrow;
    }
    FT_Done_Face(face);
    return fixed;
  }

  // The first listed family, in fontconfig's order for a generic name with Japanese coverage,
  // whose pitch is the one asked for (fontconfig weighs spacing too little to decide it); the
  // first Japanese one when none has that pitch, -1 when none is listed.
  int32_t match(const char* generic, bool proportional) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(config_, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config_, p, FcFalse, nullptr, &result);
    const uint8_t wanted = proportional ? kPitchVariable : kPitchFixed;
    int32_t first = -1;
    for (int i = 0; sorted != nullptr && i < sorted->nfont; i++) {
      FcPattern* found = sorted->fonts[i];
      int32_t index = covers_japanese(found) ? listed(family_name(found)) : -1;
      if (index < 0) {
        continue;
      }
      if (faces_[static_cast<size_t>(index)].pitch_class == wanted) {
        first = index;
        break;
      }
      if (first < 0) {
        first = index;
      }
    }
    if (sorted != nullptr) FcFontSetDestroy(sorted);
    FcPatternDestroy(p);
    return first;
  }

  int32_t listed(const std::string& utf8_name) const {
    for (size_t i = 0; i < families_.size(); i++) {
      if (families_[i].utf8_name == utf8_name) {
        return static_cast<int32_t>(i);
      }
    }
    return -1;
  }

  // The face of the file, opened once; null when it cannot be opened.
  OpenFace* opened(const FaceFile& file) {
    if (!file.present()) {
      return nullptr;
    }
    auto key = std::make_pair(file.path, file.index);
    auto it = open_.find(key);
    if (it == open_.end()) {
      FT_Face face = nullptr;
      if (FT_New_Face(library_, file.path.c_str(), file.index, &face) != 0) {
        return nullptr;
      }
      it = open_.emplace(key, OpenFace{face, 0, 0}).first;
    }
    return &it->second;
  }

  // The opened face sized for a cell height; null when the file cannot be opened or sized.
  OpenFace* sized_face(const FaceFile& file, int32_t height) {
    OpenFace* found = opened(file);
    if (found == nullptr) {
      return nullptr;
    }
    OpenFace& open = *found;
    if (open.height != height) {
      const CellSize cell = cell_size(open.face, height);
      if (FT_Set_Pixel_Sizes(open.face, 0, static_cast<FT_UInt>(cell.ppem)) != 0) {
        open.height = 0;
        return nullptr;
      }
      open.height = height;
      open.ascent = cell.ascent;
    }
    return &open;
  }

  FcConfig* config_ = nullptr;
  FT_Library library_ = nullptr;
  iconv_t to_utf32_ = reinterpret_cast<iconv_t>(-1);
  std::vector<Family> families_;
  std::vector<FontFace> faces_;
  int32_t fallback_ = -1;
  std::map<std::pair<std::string, int>, OpenFace> open_;
};

}  // namespace

std::unique_ptr<FontSystem> make_font_system(const std::vector<std::string>& font_files,
                                             std::string& error) {
  auto fonts = std::make_unique<FreeTypeFonts>();
  if (!fonts->start(font_files, error)) {
    return nullptr;
  }
  return fonts;
}

}  // namespace mv::platform::fonts
