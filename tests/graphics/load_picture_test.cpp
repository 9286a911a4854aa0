/*
 * Checks how a media name becomes a file and how that file becomes a picture. resolve_media_name
 * normalises the name, tries extensions in the configured order and fills a FileRecord;
 * load_picture is then checked by the pixel it yields. Files are placed on disk, among the
 * compiler items or in the cache, and are mostly one-pixel images whose colour tells which source
 * and reader were used. A name that finds nothing gives a transparent pixel, while a file that is
 * found but cannot be used gives an error.
 */
#include <gtest/gtest.h>
#include <png.h>

#include "graphics/media_name.h"
#include "graphics/picture_fixtures.h"
#include "support/test_engine.h"
#include "script/script_state.h"
#include "files/files_state.h"

namespace mv {
namespace {

using test::Bytes;
using test::pixel_at;
using test::TestEngine;
using Pixel = std::array<uint8_t, 4>;

// Built from the byte range, so zero bytes inside an image are kept.
std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// One pixel of the given colour (blue, green, red) in each format, so a test sees which file won.
Bytes bmp_of(uint8_t b, uint8_t g, uint8_t r) {
  // The row is given as blue, green, red, the order in which a 24-bit BMP stores its pixels; the
  // PNG and GIF helpers below swap the arguments to red, green, blue.
  return test::make_bmp({.width = 1, .height = 1, .bit_count = 24, .rows = {{b, g, r}}});
}
Bytes png_of(uint8_t b, uint8_t g, uint8_t r) {
  return test::make_png({.width = 1,
                         .height = 1,
                         .colour_type = PNG_COLOR_TYPE_RGB,
                         .bit_depth = 8,
                         .rows = {{r, g, b}}});
}
Bytes gif_of(uint8_t b, uint8_t g, uint8_t r) {
  // The pixel uses entry 0. The black second entry is there because a GIF colour table holds at
  // least two colours.
  return test::make_gif({.width = 1,
                         .height = 1,
                         .global_table = {{r, g, b}, {0, 0, 0}},
                         .frames = {{.width = 1, .height = 1, .indices = {0}}}});
}

const Pixel kBmpBlue{200, 0, 0, 255};
const Pixel kPngGreen{0, 200, 0, 255};

// Makes GRAPHIC_SET (command 1) the command being run, as the command list names it.
void run_graphic_set(Engine& engine) {
  // Two entries are needed for index 1 to exist. The name matters because error 100030 quotes the
  // running command.
  engine.script->command_list.commands.resize(2);
  engine.script->command_list.commands[1].name = "GRAPHIC_SET";
  engine.script->current_command_number = 1;
}

// Both files exist in every case, so the order alone decides. Code 1 stands for bmp and 2 for png:
// in {0, 9, 2, 1, 1} the first two entries match nothing, and 2 is reached before 1.
TEST(LoadPicture, ExtensionOrderDecidesWhichFileIsUsed) {
  const struct {
    const char* name;
    std::array<uint8_t, 5> order;
    const char* resolved;
    Pixel pixel;
  } cases[] = {
      {"png first", {2, 1, 3, 4, 5}, "cg\\x.png", kPngGreen},
      {"bmp first (the default)", {1, 2, 3, 4, 5}, "cg\\x.bmp", kBmpBlue},
      {"unknown codes are skipped", {0, 9, 2, 1, 1}, "cg\\x.png", kPngGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine t;
    t.write_file("cg/x.bmp", text(bmp_of(200, 0, 0)));
    t.write_file("cg/x.png", text(png_of(0, 200, 0)));
    t.engine.script->config.image_extension_order = c.order;
    FileRecord record;
    std::string resolved;
    ASSERT_EQ(resolve_media_name(t.engine, "cg/x", kMediaPicture, record, resolved), 0);
    EXPECT_EQ(resolved, c.resolved);
    EXPECT_EQ(record.source, kSourceLoose);
    Picture p;
    // The clock moves before the load, so frame_reference must have caught up with it by the time
    // load_picture returns.
    t.clock->advance(700);
    ASSERT_EQ(load_picture(t.engine, p, "cg/x"), 0);
    EXPECT_EQ(pixel_at(p, 0, 0), c.pixel);
    EXPECT_EQ(t.engine.frame_clock.frame_reference, 700u);  // decoding time is not lateness
  }
}

TEST(LoadPicture, NamesAreNormalisedAndLowerCased) {
  TestEngine t;
  t.write_file("cg/pic.bmp", text(bmp_of(200, 0, 0)));
  FileRecord record;
  std::string resolved;
  // No Sub folder is written, yet the name resolves: "Sub/.." cancels out, slashes become
  // backslashes, letters are lowered and the extension is added, giving cg\pic.bmp.
  ASSERT_EQ(resolve_media_name(t.engine, "CG/Sub/../Pic", kMediaPicture, record, resolved), 0);
  EXPECT_EQ(resolved, "cg\\pic.bmp");
  EXPECT_EQ(record.type, 1);
}

// A name that carries an extension is looked up once as it is; nothing is appended to it.
TEST(LoadPicture, NameWithAnExtensionIsLookedUpOnlyAsItIs) {
  TestEngine t;
  t.write_file("shot.png.bmp", text(bmp_of(200, 0, 0)));
  FileRecord record;
  std::string resolved;
  // A result of 1 means not found, although shot.png.bmp exists. The full name then succeeds
  // whatever its letter case.
  EXPECT_EQ(resolve_media_name(t.engine, "shot.png", kMediaPicture, record, resolved), 1);
  EXPECT_EQ(resolve_media_name(t.engine, "SHOT.PNG.BMP", kMediaPicture, record, resolved), 0);
  EXPECT_EQ(resolved, "shot.png.bmp");
}

TEST(LoadPicture, SoundsUseTheirOwnList) {
  TestEngine t;
  // Resolving a name does not decode the file, so four bytes are enough. The png with the same
  // base name must not be picked for a sound.
  t.write_file("bgm/theme.ogg", "OggS");
  t.write_file("bgm/theme.png", text(png_of(0, 200, 0)));
  FileRecord record;
  std::string resolved;
  ASSERT_EQ(resolve_media_name(t.engine, "bgm/theme", kMediaSound, record, resolved), 0);
  EXPECT_EQ(resolved, "bgm\\theme.ogg");
  EXPECT_EQ(record.type, 6);
}

TEST(LoadPicture, MissingOrEmptyNameGivesOneTransparentPixel) {
  // The three names cover a search through the extensions, an empty name and a single lookup with
  // an extension. None counts as an error: the result is 0, with no dialog and no halt.
  for (const char* name : {"cg/none", "", "cg/none.png"}) {
    SCOPED_TRACE(name);
    TestEngine t;
    Picture p;
    // Leftover values from an earlier picture, which the load must overwrite.
    p.width = 5;
    p.alpha_channel = true;
    t.clock->advance(40);
    ASSERT_EQ(load_picture(t.engine, p, name), 0);
    EXPECT_EQ(t.engine.frame_clock.frame_reference, 40u);
    EXPECT_EQ(p.width, 1);
    EXPECT_EQ(p.height, 1);
    EXPECT_EQ(pixel_at(p, 0, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_FALSE(p.alpha_channel);
    EXPECT_TRUE(t.dialogs->records.empty());
    EXPECT_FALSE(t.engine.flags.halted);
  }
}

// With the archive appended to the executable, loose files are not looked at.
TEST(LoadPicture, AppendedArchiveHidesLooseFiles) {
  TestEngine t;
  t.write_file("x.bmp", text(bmp_of(200, 0, 0)));
  t.engine.paths.appended_archive_in_use = true;
  Picture p;
  ASSERT_EQ(load_picture(t.engine, p, "x"), 0);
  EXPECT_EQ(pixel_at(p, 0, 0), (Pixel{0, 0, 0, 0}));
}

// Items from the compiler carry no type: it comes from the name's extension.
TEST(LoadPicture, CompilerItemTypeComesFromItsName) {
  TestEngine t;
  // The stored name uses backslashes and lower case, the form that "cg/c" is normalised to before
  // the lookup.
  t.engine.files->compiler_items.push_back({"cg\\c.gif", gif_of(0, 0, 200)});
  Picture p;
  ASSERT_EQ(load_picture(t.engine, p, "cg/c"), 0);
  EXPECT_EQ(pixel_at(p, 0, 0), (Pixel{0, 0, 200, 255}));
}

// The file cache keeps a type per slot: a cached file decides the reader by it.
TEST(LoadPicture, TypesThatAreNoPictureAreRefused) {
  const struct {
    const char* name;
    uint8_t type;
    std::string message;
  } cases[] = {
      {"psd", 7, "100220 p.png|"},
      {"wav", 5, "100030 GRAPHIC_SET|p.png"},
      {"none", 0, "100030 GRAPHIC_SET|p.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine t;
    test::show_codes(t.engine);
    run_graphic_set(t.engine);
    // The name and the bytes are a valid PNG in every case, so a refusal can only come from the
    // slot's type. Type 7 has its own message; 5 and 0 share one that names the command and the
    // file.
    t.engine.files->cache[1].slots.push_back({"p.png", png_of(0, 200, 0), c.type});
    Picture p;
    EXPECT_EQ(load_picture(t.engine, p, "p"), -1);
    EXPECT_EQ(t.engine.errors.message, c.message);
    EXPECT_TRUE(t.engine.flags.halted);
  }
}

TEST(LoadPicture, EachTypeGoesToItsReader) {
  TestEngine t;
  // The names deliberately disagree with the contents: "a.png" holds a BMP with type 1, and
  // "c.bmp" holds a PNG with type 2. Choosing the reader by extension would fail here.
  t.engine.files->cache[0].slots.push_back({"a.png", bmp_of(1, 2, 3), 1});
  t.engine.files->cache[0].slots.push_back({"b.png", gif_of(4, 5, 6), 4});
  t.engine.files->cache[0].slots.push_back({"c.bmp", png_of(7, 8, 9), 2});
  const struct {
    const char* name;
    Pixel pixel;
  } cases[] = {{"a", {1, 2, 3, 255}}, {"b", {4, 5, 6, 255}}, {"c", {7, 8, 9, 255}}};
  // Png is tried before bmp, so "a" and "b" match at once and "c" falls through to c.bmp; the
  // zeros are skipped.
  t.engine.script->config.image_extension_order = {2, 1, 0, 0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p;
    ASSERT_EQ(load_picture(t.engine, p, c.name), 0);
    EXPECT_EQ(pixel_at(p, 0, 0), c.pixel);
  }
}

TEST(LoadPicture, DecodeFailureIsReported) {
  TestEngine t;
  test::show_codes(t.engine);
  t.write_file("bad.jpg", "not a jpeg");
  Picture p;
  // The file exists, so this must not end in the transparent pixel that a missing name gives. The
  // reader's own error code has to reach the caller's engine.
  EXPECT_EQ(load_picture(t.engine, p, "bad"), -1);
  EXPECT_EQ(t.engine.errors.message, "100210 |");
}

}  // namespace
}  // namespace mv
