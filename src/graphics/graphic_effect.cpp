// GRAPHIC_EFFECT: argument decoding, the value, region and destination rules, and where each
// operation's result goes. The pixel work is in the effect_*.cpp files.
#include "graphics/graphic_effect.h"

#include <algorithm>
#include <utility>

#include "catalog/command_catalog.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/errors.h"
#include "core/logs.h"
#include "graphics/compose.h"
#include "graphics/compositor_start.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "graphics/effect_filters.h"
#include "graphics/graphics_state.h"
#include "graphics/message_window.h"
#include "graphics/picture.h"
#include "graphics/text_draw.h"
#include "graphics/texture_objects.h"
#include "script/arguments.h"
#include "script/script_state.h"

namespace mv {

namespace {

namespace id = graphic_effect_arg;
using effect::Region;

// Resize regions are taken as given; beyond this the fixed-point positions would overflow, and no
// picture is that large anyway.
constexpr int64_t kRegionLimit = int64_t{1} << 31;

// The value's maximum per selector; -1 where the value is not checked.
int64_t value_maximum(int selector) {
  // Check_request compares the request's value with this before any object is touched. A selector
  // that falls to -1 is skipped there, and its value reaches the operation as given.
  switch (selector) {
    case 22: case 32: case 33: case 36: case 37: case 38: return 256;
    case 23: case 24: return 16777215;
    case 34: case 35: case 39: return 1;
    case 30: return 15;
    default: return -1;
  }
}

// This range decides three things: check_request tests the new size, region_of leaves the region
// outside the picture's bounds, and dispatch calls resize_effect.
bool is_resize(int s) { return s >= 16 && s <= 20; }
bool is_paste(int s) { return s >= 25 && s <= 29; }

// The working state of one run. The node and object pairs are the source, the destination and the
// second destination; a destination pair stays null when the request does not name it, and then
// the result goes back into the source. The request is held by reference and must outlive this
// record. The region is filled in by dispatch, once the source is known to have pixels.
struct Effect {
  Engine& engine;
  const EffectRequest& q;
  Node* node = nullptr;
  DisplayObject* o = nullptr;
  Node* dest = nullptr;
  DisplayObject* d = nullptr;
  Node* dest2 = nullptr;
  DisplayObject* d2 = nullptr;
  Region region;
};

// The view points into the object's own vector, with rows of width * 4 bytes and no padding. It
// must not be used after store has replaced that vector.
effect::ConstPixelBuffer cview(const DisplayObject& o) {
  return {o.pixels.data(), o.width, o.height, o.width * 4};
}
effect::PixelBuffer view(DisplayObject& o) {
  return {o.pixels.data(), o.width, o.height, o.width * 4};
}
effect::PixelBuffer view(Picture& p) { return {p.pixels.data(), p.width, p.height, p.width * 4}; }

std::string_view name_of(Engine& engine, int i) { return argument_name(engine, i); }

void report_value(Engine& engine, int i, int64_t value, int64_t low, int64_t high) {
  report_in_script(engine, kErrEffectValue, 1,
                   {command_name(engine), name_of(engine, i), static_cast<long long>(value),
                    static_cast<long long>(low), static_cast<long long>(high)});
}

// 0 with the node (found, or created as a new sprite with order key 1), or -1 after a report.
int destination(Engine& engine, const std::string& name, Node*& node, DisplayObject*& object) {
  // '/' is never the second byte of a double-byte character.
  if (!name.empty() && name.back() == '/') {
    report_in_script(engine, kErrDestinationLayer, 1, {command_name(engine), name});
    return -1;
  }
  // The lookup also fills in the path, which create_node_at needs when no node of that name
  // exists.
  std::string path;
  if (find_display_node(engine, name, node, path) != 0) return -1;
  if (node == nullptr) {
    node = create_node_at(engine, path, engine.trees.display.root, kNodeObject, 1);
    if (node == nullptr) return -1;
    if (create_display_object(engine, node) == nullptr) {
      // A node without its object must not stay in the tree, so a failed creation takes it out
      // again and clears the caller's pointer.
      unlink(node);
      free_node(engine.trees.store, node);
      node = nullptr;
      return -1;
    }
    mark_dirty_in_parents(node);
  }
  object = display_object(node);
  return object != nullptr ? 0 : -1;
}

bool allocate(Effect& e, Picture& p, int64_t width, int64_t height) {
  // The sizes are bounded before they are narrowed: they come from the picture itself, from a
  // region inside it, or from a size checked against kMaxPictureSide in check_request or
  // pad_effect.
  return allocate_pixels(e.engine, p, static_cast<int32_t>(width), static_cast<int32_t>(height), "");
}

// The result replaces the source's picture, or the destination's (which takes the source's
// alpha_channel).
void store(Effect& e, Picture&& result) {
  Node* target = e.dest != nullptr ? e.dest : e.node;
  DisplayObject& t = e.dest != nullptr ? *e.d : *e.o;
  const uint8_t alpha_channel = e.o->alpha_channel;
  // Marked once before and once after the change, because the size may differ: the first call
  // covers the area the old picture took, the second that of the new one.
  mark_dirty_in_parents(target);
  t.pixels = std::move(result.pixels);
  t.width = result.width;
  t.height = result.height;
  if (e.dest != nullptr) t.alpha_channel = alpha_channel;
  mark_dirty_in_parents(target);
}

DisplayObject& result_object(Effect& e) { return e.dest != nullptr ? *e.d : *e.o; }

// A copy of the whole source picture, for the operations that keep its size.
bool copy_of_source(Effect& e, Picture& p) {
  if (!allocate(e, p, e.o->width, e.o->height)) return false;
  // The full length of the source vector is copied, so the new buffer must be at least as long.
  // Both are made for the same width and height.
  std::copy(e.o->pixels.begin(), e.o->pixels.end(), p.pixels.begin());
  return true;
}

bool whole_picture(const Effect& e) {
  // The region's edges are inclusive: a picture of 640 by 480 is whole for 0, 0, 639, 479.
  return e.region.x0 == 0 && e.region.y0 == 0 && e.region.x1 == e.o->width - 1 &&
         e.region.y1 == e.o->height - 1;
}

// Two families of filters. The first changes the region inside a copy of the whole picture, so the
// result keeps the source's size. The second writes a buffer of the region's size, so the result
// is also cropped: a region of 10, 10, 59, 39 gives a picture of 50 by 30. Both build the result
// apart and hand it to store last, so a failure leaves source and destination as they were.
int region_filter(Effect& e, int selector) {
  const int64_t v = e.q.value;
  compositor::WorkerPool* pool = compositor_pool(e.engine);
  Picture p;
  if (selector == 33 || selector == 38 || (selector >= 40 && selector <= 42)) {
    if (!copy_of_source(e, p)) return -1;
    switch (selector) {
      case 33: effect::threshold(pool, e.region, v, view(p)); break;
      case 38: effect::scatter(e.region, v, e.engine.script->random, view(p)); break;
      case 40: effect::fill(effect::Fill::opaque, e.region, v, view(p)); break;
      case 41: effect::fill(effect::Fill::alpha, e.region, v, view(p)); break;
      // Selector 42 is the one that remains here.
      default: effect::fill(effect::Fill::argb, e.region, v, view(p)); break;
    }
  } else {
    if (!allocate(e, p, e.region.width(), e.region.height())) return -1;
    const effect::ConstPixelBuffer s = cview(*e.o);
    switch (selector) {
      case 22: effect::colour_filter(pool, effect::ColourFilter::saturation, s, e.region, v, view(p)); break;
      case 23: effect::colour_filter(pool, effect::ColourFilter::tone, s, e.region, v, view(p)); break;
      case 24: effect::colour_filter(pool, effect::ColourFilter::sepia, s, e.region, v, view(p)); break;
      case 32: effect::colour_filter(pool, effect::ColourFilter::brightness, s, e.region, v, view(p)); break;
      case 39: effect::colour_filter(pool, effect::ColourFilter::negative, s, e.region, v, view(p)); break;
      case 34: effect::flip(s, e.region, false, view(p)); break;
      case 35: effect::flip(s, e.region, true, view(p)); break;
      case 36: effect::mosaic(s, e.region, v, view(p)); break;
      // Selector 37 is the one that remains here. Nothing has been stored yet when the blur fails,
      // so the early return loses only the new buffer.
      default:
        if (!effect::box_blur(pool, s, e.region, v, view(p))) {
          report_allocation_failure(e.engine, p.width, p.height, "");
          return -1;
        }
        break;
    }
  }
  const bool whole = whole_picture(e);
  store(e, std::move(p));
  DisplayObject& t = result_object(e);
  // Store has just copied the source's alpha_channel to the destination; this variant of the
  // opaque fill sets it to 1 whatever the source had.
  if (selector == 40 && e.q.selector_value > 1 && e.d != nullptr) e.d->alpha_channel = 1;
  if (selector == 41 || selector == 42) {
    // Selector 41 takes the alpha from the value's low byte, selector 42 from bits 24 to 31:
    // 0x80FF0000 gives 128. The flag is cleared only when 255 was written to the whole picture,
    // since pixels outside a smaller region keep the alpha they had.
    const auto alpha = static_cast<uint8_t>(selector == 41 ? v : v >> 24);
    t.alpha_channel = alpha == 255 && whole ? 0 : 1;
  }
  return 0;
}

int resize_effect(Effect& e, int selector) {
  // Selector 16 is filter 10 whatever its own value. The others start at a multiple of ten and add
  // their value: selector 18 with value 2 gives 180 - 150 + 2 = 32. The clamp keeps the sum within
  // an int.
  const int filter =
      selector == 16 ? 10 : static_cast<int>(selector * 10 - 150 + std::clamp<int64_t>(e.q.selector_value, -1000, 1000));
  const int64_t W = e.q.width;
  const int64_t H = e.q.height;
  DisplayObject* d = e.d;
  // A destination of exactly the new size, or a larger one marked by GRAPHIC_SET's effect flag,
  // keeps its buffer and its own alpha_channel.
  const bool reuse = d != nullptr && d != e.o && !d->pixels.empty() &&
                     ((d->width == W && d->height == H) ||
                      (d->effect_flag == 1 && d->width > W && d->height > H));
  Picture p;
  if (reuse) {
    p.width = static_cast<int32_t>(W);
    p.height = static_cast<int32_t>(H);
    // From here until store the destination has no pixels, so each path below must give the buffer
    // back.
    p.pixels = std::move(d->pixels);
    // One row and four bytes more than the picture holds: 100 by 50 gives 100 * 4 * 51 + 4 = 20404
    // bytes. Shrinking a larger buffer keeps its capacity, so nothing is allocated for it.
    p.pixels.resize(static_cast<size_t>(W) * 4 * static_cast<size_t>(H + 1) + 4);
  } else if (!allocate(e, p, W, H)) {
    return -1;
  }
  const bool done = effect::resize(e.engine, cview(*e.o), e.region, filter, view(p));
  // Without reuse the failed result is dropped and the destination is untouched. With reuse the
  // code goes on, because the buffer moved out above has to return to its object; the failure is
  // returned at the end.
  if (!done && !reuse) return -1;
  if (reuse) {
    const uint8_t own = d->alpha_channel;
    store(e, std::move(p));
    // Store overwrites the flag with the source's, so the destination's own value is put back
    // after it.
    d->alpha_channel = own;
  } else {
    store(e, std::move(p));
  }
  return done ? 0 : -1;
}

int rotate_effect(Effect& e) {
  if (e.q.selector_value != 1 && e.q.selector_value != 2) return 0;  // no such rotation
  // The selector's own value 1 or 2 becomes rotation kind 11 or 12; the angle is the separate
  // value argument.
  const int kind = static_cast<int>(10 + e.q.selector_value);
  Picture p;
  // The result has the source's size at any angle; the picture is not enlarged to hold turned
  // corners.
  if (!allocate(e, p, e.o->width, e.o->height)) return -1;
  effect::rotate(compositor_pool(e.engine), cview(*e.o), kind, e.q.value, view(p));
  const uint8_t source_alpha = e.o->alpha_channel;
  store(e, std::move(p));
  // Half and full turns, such as 0, 180 or -360, keep the source's alpha_channel. Any other angle,
  // 90 included, sets it to 1.
  result_object(e).alpha_channel = e.q.value % 180 == 0 ? source_alpha : 1;
  return 0;
}

int paste_effect(Effect& e, int selector) {
  Compositor* c = e.engine.graphics->compositor.get();
  if (c == nullptr || c->blender == nullptr) {
    write_info_line(e.engine, "", "GRAPHIC_EFFECT: nothing pasted: the compositor has not been started");
    return -1;
  }
  // Selector 27 reads the first destination as background and writes into the second; the others
  // write into the first. Check_request has already refused a paste that lacks the destinations it
  // needs, so the pointers are used without a test.
  DisplayObject* out = selector == 27 ? e.d2 : e.d;
  if (e.d->pixels.empty() || out->pixels.empty()) return 0;  // a new sprite has no picture yet
  // The source may be the destination itself: paste from a copy.
  std::vector<uint8_t> own;
  effect::ConstPixelBuffer source = cview(*e.o);
  if (e.o == e.d || e.o == out) {
    // The copy has to live until the paste is done, as the source view now points into it. Width,
    // height and row length stay those of the object.
    own = e.o->pixels;
    source.pixels = own.data();
  }
  effect::PasteRequest r;
  r.kind = static_cast<effect::Paste>(selector - 25);
  // Only the first two region arguments count in a paste: they are the position, and an absent one
  // is 0.
  r.x = e.q.region_given[0] ? e.q.region[0] : 0;
  r.y = e.q.region_given[1] ? e.q.region[1] : 0;
  r.opacity = e.o->alpha;
  r.dest_scale = e.d->alpha;
  // Shifts the value into 0 to 256: 255 becomes 256, 0 becomes 1, and -1 or anything lower becomes
  // 0.
  r.level = static_cast<int>(std::clamp<int64_t>(e.q.value, -1, 255) + 1);
  r.x = std::clamp(r.x, -kRegionLimit, kRegionLimit);
  r.y = std::clamp(r.y, -kRegionLimit, kRegionLimit);
  Node* target = selector == 27 ? e.dest2 : e.dest;
  // Except for selector 27, the background view and the output view are the same buffer, so the
  // paste works in place.
  effect::paste(c->pool.get(), *c->blender, source, cview(*e.d), r, view(*out));
  out->alpha_channel = 1;
  mark_dirty_in_parents(target);
  return 0;
}

int trim_effect(Effect& e) {
  Region r;
  // A picture without one visible pixel stays as it is.
  if (!effect::trim_bounds(cview(*e.o), e.q.value, r)) return 0;
  e.region = r;
  Picture p;
  if (!allocate(e, p, r.width(), r.height())) return -1;
  effect::copy_region(cview(*e.o), r, view(p));
  store(e, std::move(p));
  return 0;
}

int pad_effect(Effect& e) {
  const auto& m = e.q.margins;
  // With each margin within 2^31 in size, the sums below cannot overflow 64 bits.
  if (std::ranges::any_of(m, [](int64_t v) { return v < -kRegionLimit || v > kRegionLimit; })) {
    return 0;  // margins no picture could have: nothing changes
  }
  // A negative margin cuts pixels off: a width of 100 with left -10 and right 20 gives 110.
  const int64_t width = m[0] + e.o->width + m[1];
  const int64_t height = m[2] + e.o->height + m[3];
  if (width < 1 || height < 1) {
    return 0;  // margins that leave no picture: nothing changes
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    report_in_script(e.engine, kErrPictureTooLarge, 1, {e.q.source});
    return -1;
  }
  Picture p;
  if (!allocate(e, p, width, height)) return -1;
  // Only the left and top margins are passed, as they place the old picture; the right and bottom
  // ones are already contained in the new size.
  effect::pad(cview(*e.o), m[0], m[2], view(p));
  store(e, std::move(p));
  return 0;
}

int copy_effect(Effect& e, bool with_properties) {
  Picture p;
  if (!allocate(e, p, e.region.width(), e.region.height())) return -1;
  // The region is copied out before the destination changes, so source and destination may be the
  // same object.
  effect::copy_region(cview(*e.o), e.region, view(p));
  DisplayObject& s = *e.o;
  DisplayObject& d = *e.d;
  mark_dirty_in_parents(e.dest);
  d.pixels = std::move(p.pixels);
  d.width = p.width;
  d.height = p.height;
  // Without the properties the destination keeps its own position, opacity and alpha_channel, and
  // only picture and size change. With them, its gif_frames are emptied rather than copied from
  // the source.
  if (with_properties) {
    d.visible = s.visible;
    d.alpha = s.alpha;
    d.x = s.x;
    d.y = s.y;
    d.rule_progress = s.rule_progress;
    d.rule_softness = s.rule_softness;
    d.blend_mode = s.blend_mode;
    d.alpha_channel = s.alpha_channel;
    d.rule_name = s.rule_name;
    d.overlay_name = s.overlay_name;
    d.gif_frames = {};
  }
  mark_dirty_in_parents(e.dest);
  return 0;
}

// Exchanges what identifies the two nodes and leaves the pixels in their objects. If A stands at x
// 10 and B at x 300, the object with A's picture is afterwards called B and stands at 300, so a
// script that goes by name sees the pictures exchanged.
int swap_effect(Effect& e, bool all) {
  Node* a = e.node;
  Node* b = e.dest;
  if (a == b) return 0;
  mark_dirty_in_parents(a);
  mark_dirty_in_parents(b);
  // Both keys are read before either is set, as the first call overwrites one of them.
  const int64_t key_a = a->order_key;
  const int64_t key_b = b->order_key;
  set_order_key(a, key_b);
  set_order_key(b, key_a);
  // Name, length and hash describe the same string and must change hands together.
  std::swap(a->name, b->name);
  std::swap(a->name_length, b->name_length);
  std::swap(a->name_hash, b->name_hash);
  DisplayObject& s = *e.o;
  DisplayObject& d = *e.d;
  std::swap(s.x, d.x);
  std::swap(s.y, d.y);
  // Swapping these too makes them stay with the name; otherwise visibility, opacity, rule and
  // blend settings travel with the picture.
  if (all) {
    std::swap(s.visible, d.visible);
    std::swap(s.alpha, d.alpha);
    std::swap(s.rule_progress, d.rule_progress);
    std::swap(s.rule_softness, d.rule_softness);
    std::swap(s.blend_mode, d.blend_mode);
  }
  mark_dirty_in_parents(a);
  mark_dirty_in_parents(b);
  return 0;
}

// Checks that need no object: the value's maximum, the new size, regions refused, destinations
// required. 0, or -1 after a report.
int check_request(Engine& engine, const EffectRequest& q) {
  const int s = q.selector;
  const int64_t maximum = value_maximum(s);
  if (maximum >= 0 && q.value > maximum) {
    report_value(engine, id::value, q.value, 0, maximum);
    return -1;
  }
  if (is_resize(s)) {
    // Width is tested first, so it is the one reported when both are out of range. A size that was
    // not given is 0 in the request and is refused here too.
    for (auto [i, v] : {std::pair{id::width, q.width}, std::pair{id::height, q.height}}) {
      if (v < 1 || v > kMaxPictureSide) {
        report_value(engine, i, v, 1, kMaxPictureSide);
        return -1;
      }
    }
  }
  // One given coordinate is enough to count as a region, even if it equals the default.
  const bool region = std::ranges::any_of(q.region_given, [](bool b) { return b; });
  const int32_t region_code = s == 21 ? kErrRotateRegion : s == 36 ? kErrMosaicRegion
                              : s == 38 ? kErrScatterRegion : (s == 46 || s == 47) ? kErrSwapRegion : 0;
  if (region && region_code != 0) {
    report_in_script(engine, region_code, 1, {command_name(engine), name_of(engine, s)});
    return -1;
  }
  // The three conditions cover different selectors, so at most one sets the code. The paste, copy
  // and swap functions rely on this test and use the destination without checking it.
  int32_t missing = 0;
  if (is_paste(s) && (!q.has_dest || (s == 27 && !q.has_dest2))) missing = kErrPasteNeedsDestination;
  if ((s == 44 || s == 45 || s == 48) && !q.has_dest) missing = kErrCopyNeedsDestination;
  if ((s == 46 || s == 47) && !q.has_dest) missing = kErrSwapNeedsDestination;
  if (missing != 0) {
    report_in_script(engine, missing, 1, {command_name(engine), name_of(engine, s)});
    return -1;
  }
  return 0;
}

// The region from arguments 6..9: clamped to the picture unless resizing or pasting.
Region region_of(const EffectRequest& q, const DisplayObject& o) {
  const int64_t defaults[4] = {0, 0, o.width - 1, o.height - 1};
  int64_t v[4];
  for (int k = 0; k < 4; k++) v[k] = q.region_given[static_cast<size_t>(k)] ? q.region[static_cast<size_t>(k)] : defaults[k];
  if (!is_resize(q.selector) && !is_paste(q.selector)) {
    // Even positions are x and odd ones y. On a picture of 640 by 480, -5, 0, 700, 500 becomes 0,
    // 0, 639, 479. Reversed edges are not exchanged; dispatch drops such a region. The picture
    // must be at least one pixel wide and high, or the clamp's bounds would be reversed.
    for (int k = 0; k < 4; k++) v[k] = std::clamp<int64_t>(v[k], 0, k % 2 == 0 ? o.width - 1 : o.height - 1);
  } else {
    for (int64_t& x : v) x = std::clamp(x, -kRegionLimit, kRegionLimit);
  }
  return {v[0], v[1], v[2], v[3]};
}

// Selector 43: the text, character by character in the current text style, from the region's
// top-left corner on.
int text_effect(Effect& e) {
  const MessageWindow& w = *e.engine.message;
  const GlyphStyle style{w.top_colour, w.bottom_colour, w.font_size, w.line_size, w.bold != 0,
                         w.smooth != 0, w.blend, static_cast<int32_t>(e.q.value)};
  const std::string_view text = e.q.text;
  int64_t x = e.region.x0;
  // Steps by whole characters of one or two bytes, so a second byte is never taken for a character
  // of its own.
  for (size_t i = 0; i < text.size(); i += sjis_char_size(text, i)) {
    // The text goes into the source node, even when the request names a destination.
    const int32_t advance = draw_text_char(e.engine, text.substr(i), style, static_cast<int32_t>(x),
                                           static_cast<int32_t>(e.region.y0), e.node);
    // Characters drawn before the failing one stay in the picture.
    if (advance < 0) {
      return -1;
    }
    x += advance;
  }
  return 0;
}

// Selector 48: the source's pixels into the destination's textures.
int texture_refresh(Effect& e) {
  if (e.d == nullptr || upload_textures(e.engine, *e.o, *e.d) != 0) {
    return -1;
  }
  e.engine.graphics->scene_changed = true;
  return 0;
}

int dispatch(Effect& e) {
  const int s = e.q.selector;
  // Swaps come before the pixel test because they move names and settings, which sprites without a
  // picture have as well.
  if (s == 46 || s == 47) return swap_effect(e, s == 47);
  if (s == 48) return texture_refresh(e);
  if (e.o->pixels.empty()) return 0;  // nothing to work on
  e.region = region_of(e.q, *e.o);
  // An empty region (the right edge left of the left one) changes nothing.
  if (!is_paste(s) && s != 30 && s != 31 && (e.region.width() < 1 || e.region.height() < 1)) return 0;
  if (is_resize(s)) return resize_effect(e, s);
  if (s == 21) return rotate_effect(e);
  if (s == 43) {
    if (!e.q.has_text) return -1;
    return text_effect(e);
  }
  if (is_paste(s)) return paste_effect(e, s);
  if (s == 30) return trim_effect(e);
  if (s == 31) return pad_effect(e);
  if (s == 44 || s == 45) return copy_effect(e, s == 44);
  return region_filter(e, s);
}

}  // namespace

// Runs in a fixed order: find the source, bring a group's picture up to date, check the request,
// find or create the destinations, then dispatch.
int run_graphic_effect(Engine& engine, const EffectRequest& q) {
  Effect e{engine, q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}};
  std::string path;
  if (find_display_node(engine, q.source, e.node, path) != 0) return -1;
  e.o = display_object(e.node);
  if (e.o == nullptr) return 0;
  if (e.node->kind == kNodeGroup) {
    // A group's pixels are composed from its children, so the whole layer is composed anew before
    // an effect reads them.
    invalidate_all(*e.o);
    if (compose_layer(engine, e.node, true) != 0) return -1;
  }
  // Without a selector, composing a group source is all the call does.
  if (q.selector == 0) return 0;
  // Comes before the destinations are looked up, so a refused request creates no sprite. Once
  // created, a destination stays, even if the operation then changes nothing.
  if (check_request(engine, q) != 0) return -1;
  if (q.has_dest && destination(engine, q.dest, e.dest, e.d) != 0) return -1;
  if (q.has_dest2 && destination(engine, q.dest2, e.dest2, e.d2) != 0) return -1;
  // Creating a destination may have moved nothing, but the source record is looked up again in
  // case the destination is the source itself.
  e.o = display_object(e.node);
  const int result = dispatch(e);
  engine.graphics->scene_changed = true;
  return result;
}

int8_t command_graphic_effect(Engine& engine) {
  if (decode_arguments(engine) != 0) return -1;
  const DecodedArguments& args = engine.script->arguments;
  EffectRequest q;
  auto text = [&](int i, bool& given, std::string& out) {
    given = args.given(i);
    if (given) out = args.of(i).text;
  };
  bool unused = false;
  text(id::path, unused, q.source);
  text(id::dest, q.has_dest, q.dest);
  text(id::dest2, q.has_dest2, q.dest2);
  text(id::text, q.has_text, q.text);
  for (int k = 0; k < 4; k++) {
    q.region_given[static_cast<size_t>(k)] = args.given(id::x0 + k);
    // A coordinate that was not given stays 0 with its flag false, which lets region_of tell it
    // from a given 0.
    if (args.given(id::x0 + k)) q.region[static_cast<size_t>(k)] = args.of(id::x0 + k).number;
  }
  q.has_width = args.given(id::width);
  q.width = q.has_width ? args.of(id::width).number : 0;
  q.has_height = args.given(id::height);
  q.height = q.has_height ? args.of(id::height).number : 0;
  for (int k = 0; k < 4; k++) {
    if (args.given(id::left + k)) q.margins[static_cast<size_t>(k)] = args.of(id::left + k).number;
  }
  // The list's order decides, not the numbers: with 25 and 40 both given, 40 is used because it is
  // listed earlier.
  for (int s : kEffectSelectorOrder) {
    if (args.given(s)) {
      q.selector = s;
      q.selector_value = args.of(s).number;
      break;
    }
  }
  // The value is evaluated only when a selector was given. Evaluating it can halt the engine, so
  // the flag is tested before any picture is touched.
  if (q.selector != 0 && args.given(id::value)) {
    q.has_value = true;
    q.value = argument_number(engine, id::value);
    if (engine.flags.halted) return -1;
  }
  return static_cast<int8_t>(run_graphic_effect(engine, q));
}

}  // namespace mv
