/*
 * Turns the entries of the 'config' block into the settings of the configuration file.
 * read_configuration finds the block, and a Reader bound to the output and the diagnostics sends
 * each entry to a helper chosen by its key. The helpers fold the values to constants, check them
 * and store them, leaving the field as it was when a value is refused. The screen size is checked
 * after the last entry, since width and height can come in either order.
 */
#include "configuration.h"

#include <array>
#include <optional>
#include <string_view>

#include "constant_folding.h"

namespace mv::mvcc {

namespace {

// A file type's name and its number in the extension order. Values start at 1 because order() uses
// 0 for a name it did not find and for unused places.
struct Code {
  std::string_view name;
  uint8_t value;
};
constexpr std::array<Code, 5> kImageCodes = {{{"bmp", 1}, {"png", 2}, {"jpg", 3}, {"gif", 4}, {"avi", 5}}};
constexpr std::array<Code, 2> kSoundCodes = {{{"wav", 1}, {"ogg", 2}}};

constexpr size_t kCaptionLimit = 128;

class Reader {
 public:
  Reader(GameConfiguration& out, Diagnostics& diagnostics) : out_(out), diagnostics_(diagnostics) {}

  // A key written twice is applied twice, so the later accepted value stays.
  void entry(const ConfigEntry& e) {
    build::Configuration& c = out_.file;
    if (e.key == "width") {
      integer(e, c.screen_width);
      // Noted even if the value was refused, so check_screen can still point at the entry.
      width_pos_ = e.pos;
    } else if (e.key == "height") {
      integer(e, c.screen_height);
      height_pos_ = e.pos;
    } else if (e.key == "caption") {
      caption(e);
    } else if (e.key == "show") {
      integer(e, c.initial_show);
    } else if (e.key == "tick_thread") {
      flag(e, c.tick_thread);
    } else if (e.key == "debug") {
      flag(e, c.debug);
    } else if (e.key == "sound") {
      flag(e, c.sound);
    } else if (e.key == "resizable") {
      flag(e, c.resizable_frame);
    } else if (e.key == "placement") {
      flag(e, c.window_placement);
    } else if (e.key == "data_count") {
      integer(e, out_.data_count);
    } else if (e.key == "image_order") {
      order(e, kImageCodes, c.image_extension_order, 5);
    } else if (e.key == "sound_order") {
      order(e, kSoundCodes, c.sound_extension_order, 2);
    } else {
      diagnostics_.error(e.pos, "unknown configuration key '" + e.key +
                                    "'; known keys: width, height, caption, show, image_order, "
                                    "sound_order, tick_thread, debug, sound, resizable, placement, "
                                    "data_count");
    }
  }

  // Reported at the setting that is out of range (the block when neither was written).
  void check_screen(SourcePos block) {
    const build::Configuration& c = out_.file;
    // Zero is allowed for both sides together: 0x0 passes, while 0x480 is refused because its
    // width is below 128.
    bool desktop = c.screen_width == 0 && c.screen_height == 0;
    bool width_bad = c.screen_width < 128 || c.screen_width > 2048;
    bool height_bad = c.screen_height < 16 || c.screen_height > 2048;
    if (!desktop && (width_bad || height_bad)) {
      // Prefers the width's position when the width is wrong, otherwise the height's. For 640x8
      // the error lands on the height; if the chosen side was not written, the position of the
      // other is used.
      std::optional<SourcePos> at = width_bad && width_pos_ ? width_pos_ : height_pos_;
      if (!at) at = width_pos_;
      diagnostics_.error(at.value_or(block), "screen size " + std::to_string(c.screen_width) + "x" +
                                  std::to_string(c.screen_height) +
                                  " is out of range: width 128 to 2048, height 16 to 2048, or "
                                  "both 0 for the desktop size");
    }
  }

 private:
  GameConfiguration& out_;
  Diagnostics& diagnostics_;
  std::optional<SourcePos> width_pos_;
  std::optional<SourcePos> height_pos_;

  // Reports its own errors, so callers return without a message when they get nothing.
  std::optional<Constant> single(const ConfigEntry& e) {
    if (e.values.size() != 1) {
      diagnostics_.error(e.pos, "'" + e.key + "' takes one value");
      return std::nullopt;
    }
    std::optional<Constant> c = fold_constant(e.values[0]);
    if (!c) diagnostics_.error(e.values[0].pos, "'" + e.key + "' needs a constant");
    return c;
  }

  void integer(const ConfigEntry& e, int32_t& field) {
    std::optional<Constant> c = single(e);
    if (!c) return;
    // Folding works in 64 bits, so the range is tested before the cast: 2147483648 is refused
    // instead of turning negative.
    if (c->type != ValueType::Integer || c->integer < INT32_MIN || c->integer > INT32_MAX) {
      diagnostics_.error(e.values[0].pos, "'" + e.key + "' needs a 32-bit integer");
      return;
    }
    field = static_cast<int32_t>(c->integer);
  }

  void flag(const ConfigEntry& e, int32_t& field) {
    // -1 is neither accepted value, so it marks an entry that integer() refused and leaves the
    // field alone.
    int32_t v = -1;
    integer(e, v);
    if (v == 0 || v == 1) {
      field = v;
    } else if (e.values.size() == 1 && fold_constant(e.values[0])) {
      diagnostics_.error(e.values[0].pos, "'" + e.key + "' must be 0 or 1");
    }
  }

  void caption(const ConfigEntry& e) {
    std::optional<Constant> c = single(e);
    if (!c) return;
    if (c->type != ValueType::Text) {
      diagnostics_.error(e.values[0].pos, "'caption' needs a text");
      return;
    }
    // The size counts code page 932 bytes, not characters: 128 bytes pass and 129 are refused.
    if (c->text.size() > kCaptionLimit) {
      diagnostics_.error(e.values[0].pos, "the caption is " + std::to_string(c->text.size()) +
                                              " bytes long; the engine takes at most 128");
      return;
    }
    out_.file.caption = c->text;
  }

  // Stores the listed types as their codes in the order written. For 'png, bmp' the image order
  // becomes 2, 1 and then zeros. The limit must not exceed M, because result is indexed by the
  // value's position.
  template <size_t N, size_t M>
  void order(const ConfigEntry& e, const std::array<Code, N>& codes, std::array<uint8_t, M>& field,
             size_t limit) {
    if (e.values.size() > limit) {
      diagnostics_.error(e.pos, "'" + e.key + "' lists at most " + std::to_string(limit) + " types");
      return;
    }
    std::array<uint8_t, M> result{};
    for (size_t i = 0; i < e.values.size(); i++) {
      const Expr& v = e.values[i];
      uint8_t value = 0;
      // A bare word such as png arrives as a variable expression, and its name is compared without
      // looking up a variable. One with an index is not a file type.
      if (v.kind == Expr::Kind::Variable && !v.indexed) {
        for (const Code& code : codes) {
          if (code.name == v.text) value = code.value;
        }
      }
      if (value == 0) {
        std::string names;
        for (const Code& code : codes) names += (names.empty() ? "" : ", ") + std::string(code.name);
        diagnostics_.error(v.pos, "'" + e.key + "' takes file types from: " + names);
        return;
      }
      for (size_t k = 0; k < i; k++) {
        if (result[k] == value) {
          diagnostics_.error(v.pos, "'" + v.text + "' is listed twice");
          return;
        }
      }
      result[i] = value;
    }
    // Assigned in one step at the end, so a list with a wrong or repeated type leaves the previous
    // order whole.
    field = result;
  }
};

}  // namespace

GameConfiguration read_configuration(const std::vector<ScriptUnit>& scripts,
                                     Diagnostics& diagnostics) {
  GameConfiguration out;
  Reader reader(out, diagnostics);
  const ScriptUnit* owner = nullptr;
  for (const ScriptUnit& unit : scripts) {
    // The position doubles as the sign that the script has a block. If no script has one, the
    // defaults are returned without a screen check.
    if (!unit.config_pos) continue;
    if (owner != nullptr) {
      diagnostics.error(*unit.config_pos, "a second 'config' block; the first is in " +
                                              diagnostics.file_name(owner->file));
      // The entries of a further block are skipped, so the first block's settings stand.
      continue;
    }
    owner = &unit;
    for (const ConfigEntry& e : unit.config) reader.entry(e);
    reader.check_screen(*unit.config_pos);
  }
  return out;
}

}  // namespace mv::mvcc
