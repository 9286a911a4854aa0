// What a frame shows after the incremental composition equals a composition of the whole tree
// from scratch, over random scenes driven by GRAPHIC_SET and GRAPHIC_DELETE, and is the same
// bytes on any number of workers; and each dirty layer is composed once a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "catalog/command_catalog.h"
#include "compositor/worker_pool.h"
#include "graphics/compose.h"
#include "graphics/compositor_start.h"
#include "graphics/display_fixture.h"
#include "graphics/display_object.h"
#include "graphics/picture_fixtures.h"
#include "graphics/present.h"
#include "core/engine.h"
#include "files/engine_settings.h"
#include "graphics/graphics_state.h"
#include "support/game_harness.h"

namespace mv {
namespace {

using build::ArgumentRecord;
using build::CommandRecord;
using test::Bgra;
using namespace test::prog;
namespace set_id = graphic_set_arg;

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

// ---- pictures -----------------------------------------------------------------------------

struct PictureSpec {
  const char* name;
  int32_t width, height;
  bool alpha;  // a 32-bit picture with varying alpha; otherwise 24-bit
  Bgra colour;
};

// "cover" is the full-screen black sprite a scene fades in and out over everything.
constexpr PictureSpec kPictures[] = {
    {"cg/cover.bmp", kWidth, kHeight, false, {0, 0, 0, 255}},
    {"cg/bg.bmp", kWidth, kHeight, false, {90, 60, 40, 255}},
    {"cg/red.bmp", 12, 9, false, {0, 0, 200, 255}},
    {"cg/wide.bmp", 40, 6, false, {0, 180, 30, 255}},
    {"cg/ghost.bmp", 20, 20, true, {220, 200, 10, 0}},
    {"cg/dot.bmp", 3, 3, true, {10, 240, 240, 0}},
};

std::string bmp_text(const PictureSpec& p) {
  test::BmpSpec spec{.width = p.width, .height = p.height,
                     .bit_count = static_cast<uint16_t>(p.alpha ? 32 : 24)};
  for (int32_t y = 0; y < p.height; y++) {
    test::Bytes row;
    for (int32_t x = 0; x < p.width; x++) {
      // A gradient, so that a picture drawn one pixel off differs.
      row.insert(row.end(), {static_cast<uint8_t>(p.colour[0] + x * 3),
                             static_cast<uint8_t>(p.colour[1] + y * 5), p.colour[2]});
      if (p.alpha) row.push_back(static_cast<uint8_t>((x * 37 + y * 11) & 255));
    }
    spec.rows.push_back(row);
  }
  const test::Bytes b = test::make_bmp(spec);
  return std::string(b.begin(), b.end());
}

// ---- random scripts -----------------------------------------------------------------------

ArgumentRecord text_arg(uint8_t id, const std::string& value) {
  return arg(id, text(value), 3);
}
ArgumentRecord num(uint8_t id, int64_t value) { return arg(id, number(value), 1); }

// What the generator knows of the scene, so that it only names objects that exist.
struct SceneModel {
  std::vector<std::string> layers = {""};  // "" is the window's root; others end with '/'
  std::vector<std::string> sprites;
};

// Layers nest two deep; sprites live in any layer.
struct LayerName {
  std::string path;
  std::string parent;
};
const LayerName kLayers[] = {{"ui/", ""}, {"ui/panel/", "ui/"}, {"fx/", ""}};
const char* const kSpriteNames[] = {"a", "b", "c", "d"};

class ScriptMaker {
 public:
  explicit ScriptMaker(uint32_t seed) : rng_(seed) {}

  // One frame's commands, then a wait for the next frame.
  void frame(std::vector<CommandRecord>& out) {
    const int ops = pick(1, 4);
    for (int i = 0; i < ops; i++) op(out);
    out.push_back(wait_frames(1));
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  template <class T>
  const T& any(const std::vector<T>& v) {
    return v[static_cast<size_t>(pick(0, static_cast<int>(v.size()) - 1))];
  }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  int64_t key() { return pick(1, 9); }
  int64_t position(int32_t side) { return pick(-side / 2, side + 4); }

  CommandRecord set(const std::string& path, std::vector<ArgumentRecord> more) {
    std::vector<ArgumentRecord> a = {text_arg(set_id::path, path)};
    a.insert(a.end(), more.begin(), more.end());
    return command(1, std::move(a));
  }

  void op(std::vector<CommandRecord>& out) {
    switch (pick(0, 11)) {
      case 0:
      case 1: {  // load a picture into a new or existing sprite
        const std::string path = any(model_.layers) + kSpriteNames[pick(0, 3)];
        const PictureSpec& p = kPictures[pick(1, 5)];
        out.push_back(set(path, {text_arg(set_id::file, p.name), num(set_id::order, key()),
                                 num(set_id::x, position(kWidth)), num(set_id::y, position(kHeight))}));
        if (!has(model_.sprites, path)) model_.sprites.push_back(path);
        return;
      }
      case 2: {  // a new layer, or an existing one resized
        const LayerName& l = kLayers[pick(0, 2)];
        if (!has(model_.layers, l.parent)) return;
        out.push_back(set(l.path, {num(set_id::width, pick(8, 48)), num(set_id::height, pick(8, 40)),
                                   num(set_id::order, key()), num(set_id::x, position(kWidth / 2)),
                                   num(set_id::y, position(kHeight / 2))}));
        if (!has(model_.layers, l.path)) model_.layers.push_back(l.path);
        return;
      }
      case 3:
      case 4:
        if (auto t = target(); !t.empty()) {  // move
          out.push_back(set(t, {num(set_id::x, position(kWidth)), num(set_id::y, position(kHeight))}));
        }
        return;
      case 5:
        if (auto t = target(); !t.empty()) out.push_back(set(t, {num(set_id::order, key())}));
        return;
      case 6:
        if (auto t = target(); !t.empty()) {  // fade
          const int64_t levels[] = {0, 60, 128, 200, 256, 256};
          out.push_back(set(t, {num(set_id::alpha, levels[pick(0, 5)])}));
        }
        return;
      case 7:
        if (auto t = target(); !t.empty()) out.push_back(set(t, {num(set_id::visible, pick(0, 2) > 0)}));
        return;
      case 8:
        if (auto t = target(); !t.empty()) {  // another blend mode, mostly the normal one
          out.push_back(set(t, {num(set_id::blend, pick(0, 3) == 0 ? pick(0, 18) : 0)}));
        }
        return;
      case 9: {  // the black cover over the whole window, on top or under something
        const std::string path = pick(0, 2) == 0 ? "ui/cover" : "cover";
        if (path == "ui/cover" && !has(model_.layers, "ui/")) return;
        out.push_back(set(path, {text_arg(set_id::file, "cg/cover.bmp"),
                                 num(set_id::order, pick(0, 1) == 0 ? 9 : key()),
                                 num(set_id::alpha, pick(0, 1) == 0 ? 256 : pick(0, 256))}));
        if (!has(model_.sprites, path)) model_.sprites.push_back(path);
        return;
      }
      case 10:
      case 11:
        if (pick(0, 3) == 0) {
          remove_layer(out);
        } else if (!model_.sprites.empty()) {
          const std::string path = any(model_.sprites);
          out.push_back(command(3, {text_arg(graphic_delete_arg::path, path)}));
          model_.sprites.erase(std::find(model_.sprites.begin(), model_.sprites.end(), path));
        }
        return;
    }
  }

  // A sprite or a layer (not the root), or "" when there is none.
  std::string target() {
    std::vector<std::string> all = model_.sprites;
    all.insert(all.end(), model_.layers.begin() + 1, model_.layers.end());
    return all.empty() ? std::string() : any(all);
  }

  void remove_layer(std::vector<CommandRecord>& out) {
    if (model_.layers.size() < 2) return;
    const std::string layer = model_.layers[static_cast<size_t>(
        pick(1, static_cast<int>(model_.layers.size()) - 1))];
    out.push_back(command(3, {text_arg(graphic_delete_arg::path, layer)}));
    auto under = [&](const std::string& p) { return p.rfind(layer, 0) == 0; };
    std::erase_if(model_.layers, under);
    std::erase_if(model_.sprites, under);
  }

  std::mt19937 rng_;
  SceneModel model_;
};

// ---- the two runs -------------------------------------------------------------------------

// Every layer of the tree wholly invalid: the next composition redraws every pixel.
void invalidate_tree(Node* node) {
  for (; node != nullptr; node = node->next_sibling) {
    if (node->kind == kNodeGroup) {
      if (DisplayObject* o = display_object(node); o != nullptr && !o->pixels.empty()) {
        invalidate_all(*o);
      }
      invalidate_tree(node->first_child);
    }
  }
}

std::vector<uint8_t> frame_bytes(const Engine& engine) {
  const platform::FrameView f = presented_frame(engine, 0);
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < f.height; y++) {
    const uint8_t* row = f.pixels + static_cast<size_t>(y) * f.stride;
    bytes.insert(bytes.end(), row, row + static_cast<size_t>(f.width) * 4);
  }
  return bytes;
}

// The engine's pool replaced by one of `workers` that cuts even a job of two rows into bands,
// so that a small scene is shared out as a large one is, whatever the machine's processors.
void use_workers(Engine& engine, int workers) {
  Compositor& c = *engine.graphics->compositor;
  c.pool = std::make_unique<compositor::WorkerPool>(*c.blender, workers, 1);
}

struct SceneRun {
  test::GameRun run;
  Engine& engine = run.engine;

  // `workers` 0: the pool the engine starts.
  bool start(const std::vector<CommandRecord>& script, int workers = 0) {
    test::GameProgram p;
    p.scripts.push_back(script);
    p.labels.push_back({"SYSTEM_START", 0, 0, 0, 0});
    for (const PictureSpec& pic : kPictures) run.t.write_file(pic.name, bmp_text(pic));
    engine.settings->processor_use = true;
    if (!run.start(p) || !create_display_roots(engine, kWidth, kHeight) ||
        !start_compositor(engine, 4)) {
      return false;
    }
    if (workers > 0) use_workers(engine, workers);
    return true;
  }

  // One frame: its command pass, the composition (of the whole tree when `from_scratch`), the
  // presentation and the end of the frame's dirty state.
  bool frame(bool from_scratch) {
    if (!run.run(1)) return false;
    if (from_scratch) invalidate_tree(engine.trees.display.root);
    if (compose_windows(engine) != 0) return false;
    present_windows(engine);
    return true;
  }

  std::vector<uint8_t> shown() const { return frame_bytes(engine); }
};

// The first pixel where two frames differ, for the failure message.
std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); i++) {
    if (a[i] != b[i]) {
      const size_t p = i / 4;
      return "pixel (" + std::to_string(p % kWidth) + ", " + std::to_string(p / kWidth) +
             ") byte " + std::to_string(i % 4) + ": " + std::to_string(a[i]) + " instead of " +
             std::to_string(b[i]);
    }
  }
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

TEST(IncrementalComposition, EqualsAFullCompositionOverRandomScenes) {
  constexpr int kScenes = 12;
  constexpr int kFrames = 60;
  for (uint32_t seed = 1; seed <= kScenes; seed++) {
    SCOPED_TRACE("scene seed " + std::to_string(seed));
    ScriptMaker maker(seed);
    std::vector<CommandRecord> script;
    for (int f = 0; f < kFrames; f++) maker.frame(script);
    script.push_back(wait_frames(1000));
    SceneRun incremental, full;
    ASSERT_TRUE(incremental.start(script)) << incremental.engine.errors.message;
    ASSERT_TRUE(full.start(script)) << full.engine.errors.message;
    for (int f = 0; f < kFrames; f++) {
      ASSERT_TRUE(incremental.frame(false)) << "frame " << f << ": " << incremental.engine.errors.message;
      ASSERT_TRUE(full.frame(true)) << "frame " << f << ": " << full.engine.errors.message;
      const std::vector<uint8_t> a = incremental.shown(), b = full.shown();
      ASSERT_EQ(a.size(), b.size());
      ASSERT_TRUE(a == b) << "frame " << f << ": " << first_difference(a, b);
    }
  }
}

constexpr int kWorkerCounts[] = {1, 2, 4};

TEST(BandedComposition, RandomScenesAreTheSameBytesOnAnyNumberOfWorkers) {
  constexpr int kFrames = 40;
  for (uint32_t seed = 101; seed <= 106; seed++) {
    SCOPED_TRACE("scene seed " + std::to_string(seed));
    ScriptMaker maker(seed);
    std::vector<CommandRecord> script;
    for (int f = 0; f < kFrames; f++) maker.frame(script);
    script.push_back(wait_frames(1000));
    SceneRun runs[std::size(kWorkerCounts)];
    for (size_t i = 0; i < std::size(kWorkerCounts); i++) {
      ASSERT_TRUE(runs[i].start(script, kWorkerCounts[i])) << runs[i].engine.errors.message;
    }
    for (int f = 0; f < kFrames; f++) {
      for (SceneRun& r : runs) ASSERT_TRUE(r.frame(false)) << r.engine.errors.message;
      const std::vector<uint8_t> one = runs[0].shown();
      for (size_t i = 1; i < std::size(kWorkerCounts); i++) {
        const std::vector<uint8_t> many = runs[i].shown();
        ASSERT_TRUE(many == one) << kWorkerCounts[i] << " workers, frame " << f << ": "
                                 << first_difference(many, one);
      }
    }
  }
}

// Scenes the random ones do not reach, on a window of odd size: many moving sprites, a
// full-window fade, a rule wipe with a soft edge, and the capture layer's picture restored
// under a moving sprite.
TEST(BandedComposition, FixedScenesAreTheSameBytesOnAnyNumberOfWorkers) {
  constexpr int32_t kW = 203, kH = 131;
  struct Case {
    const char* name;
    void (*make)(test::DisplayScene& s, std::vector<Node*>& moving);
  };
  const Case cases[] = {
      {"moving sprites",
       [](test::DisplayScene& s, std::vector<Node*>& moving) {
         s.sprite("W0/bg", kW, kH, {40, 60, 90, 255}, 0);
         for (int i = 0; i < 60; i++) {
           Node* n = s.sprite("W0/s" + std::to_string(i), 17, 13, {200, 180, 40, 128}, i + 1,
                              (i * 53) % kW - 8, (i * 29) % kH - 6, i % 3 != 0);
           DisplayObject* o = display_object(n);
           for (size_t p = 3; p < o->pixels.size(); p += 4) o->pixels[p] = uint8_t(p * 7 + i);
           o->blend_mode = i % 7 == 0 ? i % 19 : 0;
           moving.push_back(n);
         }
       }},
      {"full-window fade",
       [](test::DisplayScene& s, std::vector<Node*>& moving) {
         s.sprite("W0/bg", kW, kH, {10, 200, 30, 255}, 0);
         Node* n = s.sprite("W0/fade", kW, kH, {250, 5, 90, 255}, 1);
         display_object(n)->alpha = 77;
         moving.push_back(n);
       }},
      {"soft rule wipe",
       [](test::DisplayScene& s, std::vector<Node*>& moving) {
         s.sprite("W0/bg", kW, kH, {1, 2, 3, 255}, 0);
         DisplayObject& rule = *display_object(s.sprite("W0/rule", kW, kH, {0, 0, 0, 255}, 1));
         rule.visible = 0;
         for (size_t p = 0; p < rule.pixels.size(); p += 4) rule.pixels[p] = uint8_t(p / 4 % kW);
         Node* wipe = s.sprite("W0/wipe", kW, kH, {0, 200, 0, 100}, 2, 0, 0, true);
         display_object(wipe)->rule_name = "rule";
         display_object(wipe)->rule_progress = 130;
         display_object(wipe)->rule_softness = 40;
         display_object(wipe)->alpha = 200;
         moving.push_back(wipe);
       }},
      {"capture layer",
       [](test::DisplayScene& s, std::vector<Node*>& moving) {
         Node* layer = s.layer("W0/capture", kW, kH, 0);
         GraphicsState& g = *s.engine.graphics;
         g.capture_layer = layer;
         g.captured_width = kW;
         g.captured.resize(size_t{kW} * kH * 4);
         for (size_t p = 0; p < g.captured.size(); p++) g.captured[p] = uint8_t(p * 13);
         moving.push_back(s.sprite("W0/capture/dot", 31, 29, {9, 9, 250, 90}, 1, 5, 7, true));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<test::DisplayScene>> scenes;
    std::vector<std::vector<Node*>> moving;
    for (int workers : kWorkerCounts) {
      scenes.push_back(std::make_unique<test::DisplayScene>(kW, kH));
      use_workers(scenes.back()->engine, workers);
      c.make(*scenes.back(), moving.emplace_back());
    }
    for (int f = 0; f < 6; f++) {
      for (size_t i = 0; i < scenes.size(); i++) {
        ASSERT_EQ(scenes[i]->frame(), 0) << scenes[i]->engine.errors.message;
        for (Node* n : moving[i]) {
          mark_dirty_in_parents(n);
          display_object(n)->x += 3;
          display_object(n)->y += f % 2;
          mark_dirty_in_parents(n);
        }
      }
      const std::vector<uint8_t> one = frame_bytes(scenes[0]->engine);
      for (size_t i = 1; i < scenes.size(); i++) {
        ASSERT_TRUE(frame_bytes(scenes[i]->engine) == one)
            << kWorkerCounts[i] << " workers, frame " << f;
      }
    }
  }
}

// The everyday case: the scene behind a full-screen black sprite changes, then the black fades.
TEST(IncrementalComposition, LayerChangedUnderACoverShowsItsNewPicture) {
  test::DisplayScene s(kWidth, kHeight);
  Node* ui = s.layer("W0/ui", kWidth, kHeight, 1);
  Node* bg = s.sprite("W0/ui/bg", kWidth, kHeight, {10, 20, 30, 255}, 1);
  Node* cover = s.sprite("W0/cover", kWidth, kHeight, {0, 0, 0, 255}, 2);
  ASSERT_EQ(s.frame(), 0);
  test::fill(*display_object(bg), {200, 100, 50, 255});
  mark_dirty_in_parents(bg);
  ASSERT_EQ(s.frame(), 0);
  EXPECT_EQ(s.shown(5, 5), (Bgra{0, 0, 0, 255}));
  display_object(cover)->alpha = 0;
  mark_dirty_in_parents(cover);
  ASSERT_EQ(s.frame(), 0);
  EXPECT_EQ(s.shown(5, 5), (Bgra{200, 100, 50, 255}));
  EXPECT_EQ(test::pixel_of(*display_object(ui), 5, 5), (Bgra{200, 100, 50, 255}));
}

// Two dirty rectangles of the root, a nested layer changed: its sprite is blended once.
TEST(IncrementalComposition, DirtyLayerIsComposedOnceAFrame) {
  test::DisplayScene s(kWidth, kHeight);
  s.layer("W0/ui", 16, 16, 1);
  Node* inner = s.sprite("W0/ui/dot", 4, 4, {1, 2, 3, 255}, 1);
  Node* far = s.sprite("W0/far", 4, 4, {4, 5, 6, 200}, 2, 40, 30, true);
  ASSERT_EQ(s.frame(), 0);
  mark_dirty_in_parents(inner);
  mark_dirty_in_parents(far);
  ASSERT_EQ(s.w0_object().dirty_count, 2);
  ASSERT_EQ(s.frame(), 0);
  // The dot into the layer, the layer into its rectangle, the far sprite into its own.
  EXPECT_EQ(s.engine.graphics->composed_bytes, 4 * 4 * 4 + 16 * 16 * 4 + 4 * 4 * 4);
}

}  // namespace
}  // namespace mv
