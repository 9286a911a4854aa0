/*
 * Exercises texture objects inside one process, against a software-readable device. Objects get
 * known pixels, make_textures cuts them into tiles on the device, direct3d_pass draws them, and
 * the tests read the composed picture back texel by texel from the engine's graphics state. The
 * scene type below carries that path. Its device has to be started before textures are made, so
 * tests of settings, shader files or adapter abilities build the scene unstarted, change what they
 * need and then start it themselves.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "files/engine_settings.h"
#include "graphics/direct3d_device.h"
#include "graphics/direct3d_pass.h"
#include "graphics/direct3d_texts.h"
#include "graphics/display_fixture.h"
#include "graphics/graphic_effect.h"
#include "graphics/graphics_state.h"
#include "graphics/picture_fixtures.h"
#include "graphics/render_state.h"
#include "graphics/texture_objects.h"

namespace mv::test {
namespace {

std::string as_text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Red, green and blue share one value, so 255 gives a white pixel and 0 a black one.
std::string one_pixel_png(uint8_t grey) {
  PngSpec spec;
  spec.width = 1;
  spec.height = 1;
  spec.colour_type = PNG_COLOR_TYPE_RGB;
  spec.rows = {{grey, grey, grey}};
  return as_text(make_png(spec));
}

// A display scene with the Direct3D renderer started on it and an 800 x 600 capture layer.
struct TextureScene : DisplayScene {
  // Pass false to change settings, files or the adapter before init_direct3d runs. The two PNG
  // files are written in either case, and a failed start is reported with the log and the last
  // dialog text.
  explicit TextureScene(bool start = true) : DisplayScene(64, 48) {
    t.write_file("cgsys/white.png", one_pixel_png(255));
    t.write_file("cgsys/black.png", one_pixel_png(0));
    if (start) started = init_direct3d(engine) == 0;
    if (start && !started) ADD_FAILURE() << "start failed:\n" << log() << (t.dialogs->records.empty() ? "" : t.dialogs->records.back().text);
  }

  // A texture object of one colour per pixel (BGRA values given as ARGB), made into textures.
  Node* texture_object(const std::string& path, int32_t w, int32_t h, std::vector<uint32_t> argb,
                       int64_t key, int blend = 0) {
    // The colour given here is only a filler; the copy below overwrites it, so argb must hold w *
    // h values and no more.
    Node* n = sprite(path, w, h, {0, 0, 0, 0}, key);
    DisplayObject& o = *display_object(n);
    // On a little-endian machine 0xFF102030 is stored as the bytes 30 20 10 FF, which is the BGRA
    // order of the pixel buffer.
    std::memcpy(o.pixels.data(), argb.data(), argb.size() * 4);
    o.texture_mode = 1;
    o.blend_mode = static_cast<uint8_t>(blend);
    // 10000 is the natural size; the bake test uses 20000 for twice as wide.
    o.d3d_scale_x = o.d3d_scale_y = 10000;
    EXPECT_EQ(make_textures(engine, o, 0, 256, 256), 0);
    // make_textures sets the origin to the middle of the picture, so it is cleared afterwards.
    // Positions and turns in the tests then count from the top left corner.
    o.d3d_origin_x = o.d3d_origin_y = 0;
    return n;
  }

  // The layer is made on first use and found again later, so a test may run several passes on the
  // same one. Its key of 100 puts it after the objects, which use small keys.
  DisplayObject& capture() {
    if (engine.graphics->capture_layer == nullptr) {
      engine.graphics->capture_layer = layer("W0/capture", kCaptureWidth, kCaptureHeight, 100);
    }
    return *display_object(engine.graphics->capture_layer);
  }

  // The pass's picture, which composition puts under the capture layer's children.
  uint32_t captured(int32_t x, int32_t y) {
    // Four bytes a pixel, rows of kCaptureWidth. A position past the end of the picture, or a
    // picture not yet made, reads as 0, which differs from the opaque black 0xFF000000 of an
    // undrawn pixel.
    const std::vector<uint8_t>& picture = engine.graphics->captured;
    const size_t at = (static_cast<size_t>(y) * kCaptureWidth + static_cast<size_t>(x)) * 4;
    uint32_t v = 0;
    if (at + 4 <= picture.size()) std::memcpy(&v, &picture[at], 4);
    return v;
  }

  // The capture layer has to exist before the pass is run, hence the call whose result is dropped.
  void pass() {
    capture();
    direct3d_pass(engine);
  }

  std::string log() const { return t.read_file("info.txt"); }

  bool started = false;
};

// A limit of 0 counts as no limit, and the smallest of the others wins. Whole tiles of that size
// come first and the rest is rounded up to a power of two, at least 16: 5000 under a limit of 2048
// leaves 904 after two tiles, which becomes 1024. An object limit such as 48 is used as it is,
// though it is no power of two.
TEST(TileSizes, PowersOfTwoCutToEachLimit) {
  struct Case {
    int64_t extent;
    int32_t device, setting, object;
    std::vector<int32_t> want;
  };
  const Case cases[] = {
      {800, 8192, 0, 256, {256, 256, 256, 32}},
      {300, 8192, 0, 0, {512}},
      {10, 8192, 0, 0, {16}},
      {5000, 2048, 0, 0, {2048, 2048, 1024}},
      {5000, 8192, 1024, 0, {1024, 1024, 1024, 1024, 1024}},
      {9000, 8192, 0, 0, {8192, 1024}},
      {100, 8192, 0, 48, {48, 48, 16}},
  };
  for (const Case& c : cases) {
    std::array<int32_t, kMaxTileSide> sizes{};
    bool full = false;
    const int n = tile_sizes(c.extent, c.device, c.setting, c.object, sizes, full);
    // A result of -1 would make the end of the range lie before its start, so it is raised to 0
    // and the comparison fails cleanly.
    EXPECT_EQ(std::vector<int32_t>(sizes.begin(), sizes.begin() + std::max(n, 0)), c.want) << c.extent;
    EXPECT_FALSE(full);
  }
  std::array<int32_t, kMaxTileSide> sizes{};
  bool full = false;
  // 512 in tiles of 16 uses all 32 places: the call succeeds but still raises the flag. One pixel
  // more needs a 33rd tile and gives -1.
  EXPECT_EQ(tile_sizes(32 * 16, 8192, 0, 16, sizes, full), 32);
  EXPECT_TRUE(full);
  EXPECT_EQ(tile_sizes(32 * 16 + 1, 8192, 0, 16, sizes, full), -1);
  EXPECT_TRUE(full);
}

TEST(TextureObjects, NarrowPictureGetsOneGreyPaddedColumn) {
  TextureScene s;
  ASSERT_TRUE(s.started);
  Node* n = s.sprite("W0/t", 300, 20, {10, 20, 30, 255}, 1);
  DisplayObject& o = *display_object(n);
  ASSERT_EQ(make_textures(s.engine, o, 0, 0, 0), 0);
  EXPECT_EQ(o.tile_columns, 1);
  EXPECT_EQ(o.tile_rows, 1);
  // 300 is rounded up to 512 and 20 to 32, in one tile each way.
  EXPECT_EQ(o.tile_widths[0], 512);
  EXPECT_EQ(o.tile_heights[0], 32);
  // Without a given origin the object turns about its middle: 300 / 2 and 20 / 2, in pixels.
  EXPECT_EQ(o.d3d_origin_x, 150);
  EXPECT_EQ(o.d3d_origin_y, 10);
  const render::Surface& level = render::find_texture(*s.engine.render->device, o.textures[0])->levels[0];
  // The BGRA bytes 10, 20, 30, 255 read as the ARGB value FF 1E 14 0A. Texel 299 is the last of
  // the picture's first row; the padding after it is grey with alpha 0.
  EXPECT_EQ(level.pixels[299], 0xFF1E140Au);
  EXPECT_EQ(level.pixels[300], 0x00808080u);
  // The last texel of the tile, then the first texel of row 20, just below the picture.
  EXPECT_EQ(level.pixels[511 + 31 * 512], 0x00808080u);
  EXPECT_EQ(level.pixels[20 * 512], 0x00808080u);
}

TEST(TextureObjects, TooManyColumnsShowsTheBoxAndMakesNothing) {
  TextureScene s;
  ASSERT_TRUE(s.started);
  // Exactly 32 columns still work, yet the box already appears, because it is shown when the
  // columns are full and not only when they run over.
  DisplayObject& exact = *display_object(s.sprite("W0/a", 32 * 16, 16, {1, 2, 3, 255}, 1));
  EXPECT_EQ(make_textures(s.engine, exact, 0, 16, 16), 0);
  EXPECT_EQ(exact.tile_columns, 32);
  ASSERT_EQ(s.t.dialogs->records.size(), 1u);
  EXPECT_EQ(s.t.dialogs->records[0].text, "TXNUM Overflow Error.");
  // The 513th pixel needs a 33rd column, so nothing is made and the first texture stays 0.
  DisplayObject& wide = *display_object(s.sprite("W0/b", 32 * 16 + 1, 16, {1, 2, 3, 255}, 2));
  EXPECT_EQ(make_textures(s.engine, wide, 0, 16, 16), -1);
  EXPECT_EQ(wide.textures[0], 0u);
  EXPECT_NE(s.log().find("MV_PASTESPRITE Error."), std::string::npos);
  // 17 x 17 tiles would not fit the 256 texture slots either: told in a box and in the log.
  DisplayObject& square = *display_object(s.sprite("W0/c", 17 * 16, 17 * 16, {1, 2, 3, 255}, 3));
  // Each side has only 17 tiles, well under 32, but 17 * 17 = 289 is more than the 256 slots.
  EXPECT_EQ(make_textures(s.engine, square, 0, 16, 16), -1);
  EXPECT_EQ(square.textures[0], 0u);
  ASSERT_EQ(s.t.dialogs->records.size(), 3u);  // TXNUM for the wide one, then this
  const std::string told =
      "TXYNUM Overflow Error.\r\nthe 272 x 272 texture object needs 17 x 17 tiles of at most "
      "16 x 16; 256 is the limit.\r\nGive it larger tiles (tile_width, tile_height) or a smaller "
      "picture.";
  EXPECT_EQ(s.t.dialogs->records[2].text, told);
  EXPECT_NE(s.log().find(told), std::string::npos) << s.log();
  // 16 x 16 tiles fill them exactly.
  DisplayObject& most = *display_object(s.sprite("W0/d", 16 * 16, 16 * 16, {1, 2, 3, 255}, 4));
  EXPECT_EQ(make_textures(s.engine, most, 0, 16, 16), 0);
  // The last slot is in use, and no further box has appeared.
  EXPECT_NE(most.textures[255], 0u);
  EXPECT_EQ(s.t.dialogs->records.size(), 3u);
}

TEST(TextureObjects, MipLevelsBySettingAndRequest) {
  struct Case {
    bool mipmaps;
    int request;
    size_t levels;
  };
  // Two levels need the setting on and a request such as 2 or 7. Requests 0 and 8 give one level,
  // and so does any request tried here with the setting off.
  const Case cases[] = {{true, 0, 1}, {true, 2, 2}, {true, 7, 2}, {true, 8, 1}, {false, 2, 1}};
  for (const Case& c : cases) {
    TextureScene s(false);
    // The setting has to be in place before the device starts, hence the unstarted scene.
    s.engine.settings->texture_creation = c.mipmaps ? 1 : 0;
    ASSERT_EQ(init_direct3d(s.engine), 0);
    Node* n = s.sprite("W0/t", 16, 16, {0, 0, 0, 255}, 1);
    DisplayObject& o = *display_object(n);
    // Left half white, right half black: level 1 averages 2 x 2 blocks.
    for (int y = 0; y < 16; y++) {
      for (int x = 0; x < 8; x++) std::memset(&o.pixels[(static_cast<size_t>(y) * 16 + x) * 4], 255, 4);
    }
    ASSERT_EQ(make_textures(s.engine, o, c.request, 256, 256), 0);
    const render::Texture* t = render::find_texture(*s.engine.render->device, o.textures[0]);
    ASSERT_EQ(t->levels.size(), c.levels) << c.mipmaps << " " << c.request;
    // The request is kept as given even where it led to a single level.
    EXPECT_EQ(o.mip_request, c.request);
    if (c.levels == 2) {
      EXPECT_EQ(t->levels[1].width, 8);
      // The edge at x = 8 falls between two blocks, so nothing mixes: texels 0 to 3 of the smaller
      // level stay white and 4 to 7 black.
      EXPECT_EQ(t->levels[1].pixels[3], 0xFFFFFFFFu);
      EXPECT_EQ(t->levels[1].pixels[4], 0xFF000000u);
    }
  }
}

TEST(TextureObjects, UploadRefillsTheTexturesItHas) {
  TextureScene s;
  ASSERT_TRUE(s.started);
  Node* n = s.texture_object("W0/t", 2, 1, {0xFF112233, 0xFF445566}, 1);
  DisplayObject& o = *display_object(n);
  // A marker value: make_textures would set the origin anew, while an upload has to leave it
  // alone.
  o.d3d_origin_x = 777;
  const uint32_t texture = o.textures[0];
  Node* src = s.sprite("W0/src", 2, 1, {9, 8, 7, 255}, 2);
  // The texture number stays the same and only its content changes, so whatever holds the number
  // keeps working.
  ASSERT_EQ(upload_textures(s.engine, *display_object(src), o), 0);
  EXPECT_EQ(o.textures[0], texture);
  EXPECT_EQ(o.d3d_origin_x, 777);
  EXPECT_EQ(render::find_texture(*s.engine.render->device, texture)->levels[0].pixels[1], 0xFF070809u);
  DisplayObject none;
  // An object that has no textures yet cannot be refilled; the upload does not make them.
  EXPECT_EQ(upload_textures(s.engine, *display_object(src), none), -1);
}

TEST(TextureObjects, GraphicEffectRefreshesTheDestinationsTextures) {
  TextureScene s;
  ASSERT_TRUE(s.started);
  DisplayObject& o = *display_object(s.texture_object("W0/t", 2, 1, {0xFF112233, 0xFF445566}, 1));
  s.sprite("W0/src", 2, 1, {9, 8, 7, 255}, 2);
  // Making the objects may have raised the flag already, so it is cleared to show that the effect
  // itself sets it.
  s.engine.graphics->scene_changed = false;
  EffectRequest refresh;
  // The effect names objects without the W0/ prefix under which the scene created them.
  refresh.source = "src";
  refresh.has_dest = true;
  refresh.dest = "t";
  refresh.selector = 48;
  refresh.selector_value = 1;
  ASSERT_EQ(run_graphic_effect(s.engine, refresh), 0) << s.engine.errors.message;
  EXPECT_EQ(render::find_texture(*s.engine.render->device, o.textures[0])->levels[0].pixels[1],
            0xFF070809u);
  EXPECT_TRUE(s.engine.graphics->scene_changed);
}

TEST(TextureObjects, PassDrawsOneToOneAndAQuarterTurn) {
  TextureScene s;
  ASSERT_TRUE(s.started);
  DisplayObject& a = *display_object(s.texture_object("W0/a", 2, 1, {0xFF102030, 0xFF405060}, 1));
  // Placement and origin are in hundredths of a pixel, and angles in hundredths of a degree.
  a.d3d_x = 1000;  // 10 pixels
  a.d3d_y = 500;
  DisplayObject& b = *display_object(s.texture_object("W0/b", 2, 1, {0xFF0000FF, 0xFF00FF00}, 2));
  // Pixel centres lie on whole coordinates, as in Direct3D 9. The first texel is (-0.5, -2.5) from
  // the origin; a quarter turn makes that (2.5, -0.5), which lands on (3, 2). The second goes from
  // (0.5, -2.5) to (2.5, 0.5) and lands on (3, 3).
  b.d3d_angle_z = 9000;  // a quarter turn clockwise about (0.5, 2.5)
  b.d3d_origin_x = 50;
  b.d3d_origin_y = 250;
  s.pass();
  EXPECT_EQ(s.captured(10, 5), 0xFF102030u);
  EXPECT_EQ(s.captured(11, 5), 0xFF405060u);
  // Pixels that no object covers are opaque black.
  EXPECT_EQ(s.captured(12, 5), 0xFF000000u);
  EXPECT_EQ(s.captured(3, 2), 0xFF0000FFu);
  EXPECT_EQ(s.captured(3, 3), 0xFF00FF00u);
  EXPECT_EQ(s.captured(2, 2), 0xFF000000u);
  EXPECT_EQ(s.captured(4, 3), 0xFF000000u);
  EXPECT_EQ(s.captured(3, 4), 0xFF000000u);
}

// Alpha is blended like the colours: in mode 0 it is 128 * 128/255 + 255 * 127/255 = 191, or BF.
// Mode 4 has a test of its own below.
TEST(TextureObjects, EachBlendModeOfTheTable) {
  // A texel (200, 100, 50, alpha 128) at full opacity over (40, 80, 120); channels 0..1.
  struct Case {
    int mode;
    uint32_t want;
  };
  const Case cases[] = {
      {0, 0xBF785A55},  // 200 * 128/255 + 40 * 127/255 ...
      {1, 0xFF8C8291},  // 40 + 200 * 128/255 ...
      {2, 0x7F093160},  // 40 * (1 - 200/255) ...
      {3, 0x80243848},  // over white by alpha: 227.4, then 40 * 227.4/255 ...
      {5, 0xFF7D7285},  // over black by alpha: 100.4, then 100.4 * (1 - 40/255) + 40 ...
      {6, 0xFFC86478},  // the larger of each
      {7, 0x80285078},  // the smaller of (227.4, 177.2, 152.1) and the ground
      {9, 0x7FB1757B},  // 200 * (1 - 40/255) + 40 * (1 - 200/255) ...
  };
  for (const Case& c : cases) {
    // A new scene for each mode, since blend states can carry over from one object to the next.
    TextureScene s;
    ASSERT_TRUE(s.started);
    s.texture_object("W0/ground", 1, 1, {0xFF285078}, 1, 0);
    s.texture_object("W0/top", 1, 1, {0x80C86432}, 2, c.mode);
    s.pass();
    EXPECT_EQ(s.captured(0, 0), c.want) << "mode " << c.mode << std::hex << " got " << s.captured(0, 0);
  }
}

TEST(TextureObjects, RuleAndOverlayShadersTakeTheirConstants) {
  TextureScene s;
  ASSERT_TRUE(s.started);
  DisplayObject& rule = *display_object(s.texture_object("W0/rule", 1, 1, {0xFF000040}, 1));
  // The rule and overlay pictures only feed the shaders. Hidden, they are still found by name but
  // not drawn themselves.
  rule.visible = 0;
  DisplayObject& over = *display_object(s.texture_object("W0/over", 1, 1, {0xFFFF0000}, 2));
  over.visible = 0;
  DisplayObject& a = *display_object(s.texture_object("W0/a", 1, 1, {0xFF0A141E}, 3));
  a.rule_name = "rule";
  // The softness of 32 gives both factors in the sum below: 1 + 32/256 = 1.125 and 256/32 = 8. The
  // rule's value is the 64 in its blue channel.
  a.rule_softness = 32;  // shader 4
  a.rule_progress = 64;  // 0.25
  DisplayObject& b = *display_object(s.texture_object("W0/b", 1, 1, {0xFF0000FF}, 4));
  b.d3d_x = 100;
  b.overlay_name = "over";
  // 128 of 256 is an even mix of the object and its overlay.
  b.overlay_level = 128;
  s.pass();
  // alpha (0.25 * 1.125 - 64/255) * 8 * 255/256 = 0.2412, then over black
  EXPECT_EQ(s.captured(0, 0), 0xD0020507u) << std::hex << s.captured(0, 0);
  // half way from blue to red, alpha 255/256
  EXPECT_EQ(s.captured(1, 0), 0xFE7F007Fu) << std::hex << s.captured(1, 0);
  // Without softness the rule is not used.
  a.rule_softness = 0;
  // The progress is still 64, yet the texel now comes out whole.
  s.pass();
  EXPECT_EQ(s.captured(0, 0), 0xFF0A141Eu) << std::hex << s.captured(0, 0);
}

TEST(TextureObjects, ModeOutsideTheTableKeepsThePreviousStates) {
  TextureScene s;
  ASSERT_TRUE(s.started);
  s.texture_object("W0/ground", 2, 1, {0xFF404040, 0xFF404040}, 1, 0);
  // Mode 1 adds, so 40 + 20 gives 60 in each channel (hexadecimal). The kept object lies over the
  // ground's second pixel with the same colour, so equal results mean equal states.
  s.texture_object("W0/add", 1, 1, {0xFF202020}, 2, 1);
  DisplayObject& kept = *display_object(s.texture_object("W0/kept", 1, 1, {0xFF202020}, 3, 4));
  kept.d3d_x = 100;
  s.pass();
  EXPECT_EQ(s.captured(0, 0), 0xFF606060u);  // additive
  EXPECT_EQ(s.captured(1, 0), 0xFF606060u);  // mode 4: still additive, not a plain copy
  // Drawn alone after a plain mode, mode 4 copies.
  display_object(s.engine.trees.display.root->first_child->first_child->next_sibling)->visible = 0;
  s.pass();
  EXPECT_EQ(s.captured(1, 0), 0xFF202020u);
}

TEST(TextureObjects, ToneShaderOnlyAwayFromNeutral) {
  TextureScene s;
  ASSERT_TRUE(s.started);
  DisplayObject& o = *display_object(s.texture_object("W0/t", 1, 1, {0xFF6597C9}, 1));
  s.pass();
  // The states are read after the pass and show what its drawing left bound; 0 means no pixel
  // shader.
  EXPECT_EQ(s.engine.render->device->states.pixel_shader, 0u);
  EXPECT_EQ(s.captured(0, 0), 0xFF6597C9u);
  o.tone_level = 64;
  o.tone_colour = 0xFF8000;
  s.pass();
  EXPECT_EQ(s.engine.render->device->states.pixel_shader, s.engine.render->shaders[0]);
  // 101 / 2 + 255 - 127.5 = 178, 151 / 2 + 128 - 127.5 = 76, blue below 0; alpha 255 * 255/256
  // blended over black.
  EXPECT_EQ(s.captured(0, 0) & 0x00FFFFFF, 0x00B14C00u);
}

TEST(TextureObjects, LostDeviceRemakesEveryTexture) {
  TextureScene s;
  ASSERT_TRUE(s.started);
  // One object sits inside a nested layer, so remaking has to go down the tree and not stop at the
  // first level.
  Node* layer = s.layer("W0/inner", 8, 8, 1);
  DisplayObject& a = *display_object(s.texture_object("W0/inner/a", 1, 1, {0xFF00FF00}, 1));
  DisplayObject& b = *display_object(s.texture_object("W0/b", 1, 1, {0xFFFF0000}, 2));
  b.d3d_x = 100;
  (void)layer;
  // An equal count afterwards shows that no texture was left out and none was made twice.
  const int before = render::texture_count(*s.engine.render->device);
  render::simulate_device_loss(*s.engine.render->device, true);
  // The pass itself notices the loss, resets the device and still draws its picture in the same
  // call.
  s.pass();
  EXPECT_NE(s.log().find("DeviceReset."), std::string::npos);
  EXPECT_NE(s.log().find("DeviceReset End."), std::string::npos);
  EXPECT_EQ(render::texture_count(*s.engine.render->device), before);
  EXPECT_NE(a.textures[0], 0u);
  EXPECT_NE(b.textures[0], 0u);
  EXPECT_EQ(s.captured(0, 0), 0xFF00FF00u);
  EXPECT_EQ(s.captured(1, 0), 0xFFFF0000u);
}

TEST(TextureObjects, WildPlacementsGiveADefinedPicture) {
  struct Case {
    int64_t x, scale;
    float angle;
  };
  // Zero scale, values near the ends of the int64 and float ranges, and a mirrored scale with a
  // large angle. Only zero scale has a fixed result, an empty picture; for the others the check is
  // that the pass comes to its end.
  const Case cases[] = {{0, 0, 0},
                        {INT64_MAX / 2, 10000, 0},
                        {-500000000, INT64_MAX / 4, 4500},
                        {0, 10000, 3.0e38f},
                        {0, -10000, 12345.6f}};
  for (const Case& c : cases) {
    TextureScene s;
    ASSERT_TRUE(s.started);
    DisplayObject& o = *display_object(s.texture_object("W0/t", 3, 3, std::vector<uint32_t>(9, 0xFFFFFFFF), 1));
    o.d3d_x = c.x;
    o.d3d_scale_x = o.d3d_scale_y = c.scale;
    o.d3d_angle_z = o.d3d_angle_x = c.angle;
    s.pass();
    if (c.scale == 0) {
      EXPECT_EQ(s.captured(0, 0), 0xFF000000u);
    }
  }
}

TEST(TextureObjects, BakeTurnsTheRenderingIntoPixels) {
  TextureScene s;
  ASSERT_TRUE(s.started);
  Node* n = s.texture_object("W0/t", 2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}, 1);
  DisplayObject& o = *display_object(n);
  o.d3d_x = 300;
  o.d3d_scale_x = 20000;  // twice as wide
  // The object moves to x = 3 and its two columns become four, so the blue covers columns 3 to 6.
  // Afterwards its own pixel buffer has the size of the capture picture, background included.
  ASSERT_EQ(bake(s.engine, n), 0);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  const auto at = [&](int x, int y) { return pixel_of(o, x, y); };
  EXPECT_EQ(at(2, 0), (Bgra{0, 0, 0, 255}));
  // Bgra lists blue first, so this is the 0xFF0000FF of the texels.
  EXPECT_EQ(at(3, 0), (Bgra{255, 0, 0, 255}));
  EXPECT_EQ(at(6, 1), (Bgra{255, 0, 0, 255}));
  EXPECT_EQ(at(7, 1), (Bgra{0, 0, 0, 255}));
}

// Lays the texts out in slots of 1024 bytes, fills up with zeros and packs the whole with zlib.
// Slots that would not fit into total are left out, so a short file can be made from a full list.
// Each text has to fit its slot.
std::string shader_file(const std::vector<std::string>& slots, size_t total) {
  std::string plain(total, '\0');
  for (size_t i = 0; i < slots.size() && (i + 1) * 1024 <= total; i++) {
    plain.replace(i * 1024, slots[i].size(), slots[i]);
  }
  uLongf size = compressBound(plain.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
           plain.size());
  // compress has put the real length into size; the buffer was sized for the worst case.
  packed.resize(size);
  return packed;
}

TEST(ShaderFile, ElevenSlotsOrAnError) {
  std::array<std::string, render::kShaderSlots> texts;
  const std::string good = shader_file({"ps_2_0\nmov oC0, c0\n", "", "x"}, 11 * 1024);
  ASSERT_TRUE(split_shader_file({reinterpret_cast<const uint8_t*>(good.data()), good.size()}, texts));
  // The zero padding is not part of the text.
  EXPECT_EQ(texts[0], "ps_2_0\nmov oC0, c0\n");
  EXPECT_EQ(texts[2], "x");
  // One slot short, one byte too long, and empty: only the exact size of eleven slots is accepted.
  for (size_t total : {10 * 1024, 11 * 1024 + 1, 0}) {
    const std::string bad = shader_file({}, total);
    EXPECT_FALSE(split_shader_file({reinterpret_cast<const uint8_t*>(bad.data()), bad.size()}, texts)) << total;
  }
  const std::string junk = "not a zlib stream";
  EXPECT_FALSE(split_shader_file({reinterpret_cast<const uint8_t*>(junk.data()), junk.size()}, texts));
}

TEST(Direct3dStart, ShaderFilesThatFailStopTheStart) {
  // Starts from the engine's own sources, so slot 3 is the only one that can fail to assemble. Its
  // faulty instruction is on the second line, which is the (2) in the expected box.
  std::vector<std::string> slots(11);
  for (size_t i = 0; i < 11; i++) slots[i] = std::string(render::default_shader_sources()[i]);
  slots[3] = "ps_2_0\nbogus r0\n";
  struct Case {
    std::string file;
    std::string box;
  };
  const Case cases[] = {
      {shader_file(slots, 11 * 1024), "Shader Assemble Error. \r\nNo=[3] ErrMsg=[(2): error: unknown instruction 'bogus']"},
      {shader_file(slots, 5 * 1024), d3d_text::kShaderFileFailed},
  };
  for (const Case& c : cases) {
    TextureScene s(false);
    // The file has to be there before the start that reads it.
    s.t.write_file("mvbin/mvs.mbn", c.file);
    EXPECT_NE(init_direct3d(s.engine), 0);
    ASSERT_FALSE(s.t.dialogs->records.empty());
    // Both files carry the faulty slot 3, but the one with five slots is refused for its size,
    // with a different box.
    EXPECT_EQ(s.t.dialogs->records.back().text, c.box);
    EXPECT_FALSE(s.engine.graphics->direct3d_mode);
  }
  TextureScene s(false);
  slots[3] = std::string(render::default_shader_sources()[3]);
  s.t.write_file("mvbin/mvs.mbn", shader_file(slots, 11 * 1024));
  EXPECT_EQ(init_direct3d(s.engine), 0);
  // The texts equal the built-in ones, yet the flag is off because they came from the file.
  EXPECT_FALSE(s.engine.render->default_shaders);
}

TEST(Direct3dStart, FallbacksAndTheCapabilityCheck) {
  TextureScene s(false);
  // With hardware processing refused, the start goes on to mixed processing; the log positions
  // below prove the order.
  s.engine.render->adapter.hardware_vertex_processing = false;
  ASSERT_EQ(init_direct3d(s.engine), 0);
  const std::string log = s.log();
  const size_t failed = log.find(d3d_text::kDxHardwareFailed);
  EXPECT_NE(failed, std::string::npos);
  EXPECT_GT(log.find(d3d_text::kDxMixedOk), failed);
  EXPECT_NE(log.find("\x81\xA1PixelShaderVersion = 3.000000"), std::string::npos);
  EXPECT_NE(log.find(" READ_SCANLINE              = 0"), std::string::npos);
  EXPECT_TRUE(s.engine.render->default_shaders);

  TextureScene old(false);
  // The high byte is the major version and the low byte the minor one, so 0x0104 is logged as 1.4
  // and refused.
  old.engine.render->adapter.caps.pixel_shader_version = 0x0104;
  EXPECT_NE(init_direct3d(old.engine), 0);
  EXPECT_NE(old.log().find("\x81\xA1PixelShaderVersion = 1.400000"), std::string::npos);
  ASSERT_EQ(old.t.dialogs->records.size(), 1u);
  EXPECT_EQ(old.t.dialogs->records[0].caption, d3d_text::kEnvironmentCheckCaption);

  // Without cgsys\white.png and black.png the device still starts, with plain textures.
  DisplayScene bare(64, 48);
  ASSERT_EQ(init_direct3d(bare.engine), 0);
  const render::Texture* white = render::find_texture(*bare.engine.render->device, bare.engine.render->white);
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(white->levels[0].pixels, std::vector<uint32_t>{0xFFFFFFFF});
  EXPECT_TRUE(bare.t.dialogs->records.empty());

  // With all three ways refused nothing is left to fall back on, so the start fails with a box as
  // well as a log entry.
  TextureScene none(false);
  none.engine.render->adapter.hardware_vertex_processing = false;
  none.engine.render->adapter.mixed_vertex_processing = false;
  none.engine.render->adapter.software_vertex_processing = false;
  EXPECT_NE(init_direct3d(none.engine), 0);
  EXPECT_NE(none.log().find(d3d_text::kDxSoftwareFailed), std::string::npos);
  EXPECT_EQ(none.t.dialogs->records.at(0).text, d3d_text::kDxSoftwareFailedBox);
}

}  // namespace
}  // namespace mv::test
