// GRAPHIC_EFFECT with random selectors, values, regions, sizes and destinations on small
// pictures: every request must end in a result or a report, never outside a picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/engine.h"
#include "graphics/compositor_start.h"
#include "graphics/display_object.h"
#include "graphics/fuzz_engine.h"
#include "graphics/graphic_effect.h"
#include "graphics/graphics_state.h"

namespace {

// Turns the fuzz input into numbers. Once the bytes run out it supplies zeros, so even an empty
// input builds a complete scene and request.
struct Cursor {
  const uint8_t* data;
  size_t size;
  // The first byte read becomes the highest: 0x01 then 0x02 gives 0x0102. With only 0x01 left,
  // take(2) gives 0x0100.
  uint64_t take(size_t bytes) {
    uint64_t v = 0;
    for (size_t i = 0; i < bytes; i++) {
      v = (v << 8) | (size > 0 ? *data : 0);
      if (size > 0) {
        data++;
        size--;
      }
    }
    return v;
  }
  // Maps one byte into a range that includes both ends. For small(-20, 40) there are 61 values, so
  // byte 70 gives -20 + 70 % 61 = -11. low must not exceed high.
  int64_t small(int64_t low, int64_t high) {
    return low + static_cast<int64_t>(take(1) % static_cast<uint64_t>(high - low + 1));
  }
};

// Built once and shared by all inputs, because the roots and the compositor are set up a single
// time. The per-input reset is in LLVMFuzzerTestOneInput.
mv::Engine& scene() {
  static mv::Engine& engine = [] () -> mv::Engine& {
    mv::Engine& e = mv::test::fuzz_engine();
    if (!mv::create_tree_roots(e) || !mv::create_display_roots(e, 32, 32) ||
        !mv::start_compositor(e, 2)) {
      std::abort();
    }
    return e;
  }();
  return engine;
}

// Walks the children of the given node, not the node itself. A node without a display object is
// skipped together with its subtree.
void check_objects(mv::Node* layer) {
  for (mv::Node* n = layer->first_child; n != nullptr; n = n->next_sibling) {
    const mv::DisplayObject* o = mv::display_object(n);
    if (o == nullptr) continue;
    // An object without pixels passes, since the scene makes such objects on purpose. Otherwise
    // the buffer must hold at least width * height pixels of four bytes.
    if (!o->pixels.empty() &&
        (o->width < 1 || o->height < 1 || o->width > mv::kMaxPictureSide ||
         o->height > mv::kMaxPictureSide ||
         o->pixels.size() < size_t(o->width) * 4 * size_t(o->height))) {
      std::abort();
    }
    check_objects(n);
  }
}

// "b" does not exist when the request starts, so it tries a missing source or a destination still
// to be made. "ui/" names the layer.
const char* const kNames[] = {"a", "b", "c", "ui/", "ui/d"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::Engine& engine = scene();
  mv::Node* w0 = engine.graphics->windows[0].root;
  while (w0->first_child != nullptr) mv::delete_display_node(engine, w0->first_child);
  engine.flags.halted = false;
  // Lifts any allocation limit left by the previous input, which would otherwise make the set-up
  // below abort.
  engine.graphics->pixel_allocations_left = -1;

  Cursor in{data, size};
  // The source "a" and a second sprite "c", a layer "ui/" with "ui/d".
  mv::Node* ui = mv::create_layer(engine, "W0/ui", 8, 8, 2);
  for (const char* name : {"W0/a", "W0/c", "W0/ui/d"}) {
    mv::Node* node = mv::create_node_at(engine, name, engine.trees.display.root, mv::kNodeObject, 1);
    mv::DisplayObject* o = node != nullptr ? mv::create_display_object(engine, node) : nullptr;
    if (o == nullptr) std::abort();
    const auto w = static_cast<int32_t>(in.small(1, 12));
    const auto h = static_cast<int32_t>(in.small(1, 12));
    // A draw of 0 skips the allocation, leaving an object with no pixels for the effect to meet.
    if (in.small(0, 7) != 0 && !mv::allocate_object_pixels(engine, *o, w, h, "")) std::abort();
    for (auto& b : o->pixels) b = static_cast<uint8_t>(in.take(1));
    o->alpha_channel = static_cast<uint8_t>(in.small(0, 1));
    o->alpha = static_cast<int16_t>(in.small(0, 256));
    o->effect_flag = static_cast<uint8_t>(in.small(0, 1));
  }
  if (ui == nullptr) std::abort();

  mv::EffectRequest q;
  q.source = kNames[in.small(0, 4)];
  // Picks 0 to 32 index the selector table, while 33 and 34 both give selector 0.
  const int64_t pick = in.small(0, 34);
  q.selector = pick < 33 ? mv::kEffectSelectorOrder[static_cast<size_t>(pick)] : 0;
  q.selector_value = static_cast<int8_t>(in.take(1));
  // The low four bits switch on the destinations, value and text, and the next four the region
  // edges. Bit 8 widens the region values to 32 bits, bit 9 asks for a width of 8193 and bit 10
  // limits allocations.
  const uint64_t flags = in.take(2);
  q.has_dest = (flags & 1) != 0;
  q.dest = kNames[in.small(0, 4)];
  q.has_dest2 = (flags & 2) != 0;
  q.dest2 = kNames[in.small(0, 4)];
  q.has_value = (flags & 4) != 0;
  q.value = q.has_value ? static_cast<int32_t>(in.take(4)) : 0;
  q.has_text = (flags & 8) != 0;
  for (size_t k = 0; k < 4; k++) {
    q.region_given[k] = (flags & (16u << k)) != 0;
    q.region[k] = (flags & 0x100) != 0 ? static_cast<int32_t>(in.take(4)) : in.small(-20, 40);
  }
  q.has_width = q.has_height = true;
  q.width = (flags & 0x200) != 0 ? 8193 : in.small(-1, 40);
  q.height = in.small(-1, 40);
  for (auto& m : q.margins) m = in.small(-20, 20);
  // Set last so that the limit hits the effect and not the scene's own pictures.
  if ((flags & 0x400) != 0) engine.graphics->pixel_allocations_left = in.small(0, 2);

  // The result is ignored because a refusal is as acceptable as success. What counts is that the
  // objects are still consistent afterwards.
  mv::run_graphic_effect(engine, q);
  check_objects(engine.trees.display.root);
  return 0;
}
