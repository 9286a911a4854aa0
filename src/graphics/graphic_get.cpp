// GRAPHIC_GET: one property of a display object, or of its pixels, into a variable element.
#include <array>
#include <optional>
#include <string>

#include "catalog/command_catalog.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "script/arguments.h"
#include "core/errors.h"
#include "script/variables.h"
#include "core/engine.h"
#include "script/script_state.h"
#include "graphics/graphics_state.h"

namespace mv {

namespace {

namespace id = graphic_get_arg;

// When several selectors are given, the first of this list counts.
constexpr std::array<int, 17> kSelectorOrder = {
    id::exists,   id::visible, id::alpha,  id::progress, id::rule,   id::softness,
    id::x,        id::y,       id::order,  id::blend,    id::width,  id::height,
    id::colour,   id::opacity, id::pixel,  id::colour_at, id::edge};

// The members stand in the byte order of the pixel buffers, blue first.
struct Pixel {
  uint8_t b, g, r, a;
};

Pixel pixel_at(const DisplayObject& o, int64_t x, int64_t y) {
  // The point must lie inside a picture that has pixels; callers test this first. In a picture 640
  // wide, the point 3, 2 starts at byte (2 * 640 + 3) * 4 = 5132.
  const uint8_t* p = &o.pixels[static_cast<size_t>((y * o.width + x) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

// Red ends up in the highest byte: red 255, green 128, blue 0 gives 0xFF8000, or 16744448.
int64_t rgb_of(Pixel p) { return (int64_t{p.r} << 16) | (int64_t{p.g} << 8) | p.b; }

// The object's pixel under a point of the main window's picture, or none.
std::optional<Pixel> pixel_under_point(Engine& engine, const DecodedArguments& args,
                                       const Node* node, const DisplayObject& o) {
  int32_t mouse_x = 0;
  int32_t mouse_y = 0;
  const bool mouse_known = engine.graphics->mouse_position != nullptr &&
                           engine.graphics->mouse_position(engine, mouse_x, mouse_y);
  // The mouse stands in for each missing coordinate separately, so its position matters only when
  // at least one is missing.
  if ((!args.given(id::px) || !args.given(id::py)) && !mouse_known) {
    return std::nullopt;
  }
  const int64_t px = args.given(id::px) ? args.of(id::px).number : mouse_x;
  const int64_t py = args.given(id::py) ? args.of(id::py).number : mouse_y;
  // The point is tested against the root's picture before it is converted, so a part of the object
  // outside the window cannot be read this way.
  const DisplayObject* screen = display_object(engine.trees.display.root);
  if (screen == nullptr || px < 0 || py < 0 || px >= screen->width || py >= screen->height) {
    return std::nullopt;
  }
  // The screen position sums the positions of the node and its named ancestors.
  int64_t sx = 0;
  int64_t sy = 0;
  // The loop stops at the node without a parent, so the root's own position is not counted. A
  // sprite at x 20 in a layer at x 100 gives 120, and a point at 130 then reads the sprite's
  // column 10.
  for (const Node* n = node; n != nullptr && n->parent != nullptr; n = n->parent) {
    if (const DisplayObject* a = display_object(n)) {
      sx += a->x;
      sy += a->y;
    }
  }
  const int64_t x = px - sx;
  const int64_t y = py - sy;
  // Only this object is looked at: whether it is visible, or covered by another at that point,
  // makes no difference.
  if (o.pixels.empty() || x < 0 || y < 0 || x >= o.width || y >= o.height) {
    return std::nullopt;
  }
  return pixel_at(o, x, y);
}

// Selector 18: an edge of the smallest rectangle holding every pixel with alpha, or -1.
int64_t alpha_edge(const DisplayObject& o, int64_t which) {
  // Rows are scanned from the top, so the first hit fixes the top edge and each later one moves
  // the bottom. Visible pixels at 3, 5 and 7, 9 give top 5, bottom 9, left 3 and right 7.
  int64_t top = -1;
  int64_t bottom = -1;
  int64_t left = o.width;
  int64_t right = -1;
  if (!o.pixels.empty()) {
    for (int64_t y = 0; y < o.height; y++) {
      for (int64_t x = 0; x < o.width; x++) {
        if (pixel_at(o, x, y).a == 0) {
          continue;
        }
        if (top < 0) {
          top = y;
        }
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  // No top edge means that the object has no pixels or that all of them have alpha 0.
  if (top < 0) {
    return -1;
  }
  switch (which) {
    case 1: return top;
    case 2: return bottom;
    case 3: return left;
    case 4: return right;
    default: return 0;
  }
}

int store_result(Engine& engine, const VariableReference& target, int selector, const Node* node,
                 const DisplayObject& o) {
  const DecodedArguments& args = engine.script->arguments;
  auto number = [&](int64_t v) {
    return store_number(engine, target.variable, target.element, v) < 0 ? -1 : 0;
  };
  switch (selector) {
    // Always 1, because the caller handles a missing object itself and does not get here.
    case id::exists: return number(1);
    case id::visible: return number(o.visible);
    case id::alpha: return number(o.alpha);
    case id::progress: return number(o.rule_progress);
    case id::rule:
      return store_text(engine, target.variable, target.element, std::string_view(o.rule_name)) < 0
                 ? -1
                 : 0;
    case id::softness: return number(o.rule_softness);
    case id::x: return number(o.x);
    case id::y: return number(o.y);
    case id::order: return number(node->order_key);
    case id::blend: return number(o.blend_mode);
    case id::width: return number(o.width);
    case id::height: return number(o.height);
    case id::colour:
    case id::opacity:
    case id::pixel: {
      const std::optional<Pixel> p = pixel_under_point(engine, args, node, o);
      if (!p) {
        // No pixel under the point is a normal answer of -1, not a script error.
        return number(-1);
      }
      if (selector == id::colour) {
        return number(rgb_of(*p));
      }
      if (selector == id::opacity) {
        return number(p->a);
      }
      // Packed as alpha, red, green, blue and stored as a signed 32-bit number: opaque red,
      // 0xFFFF0000, becomes -65536.
      return number(static_cast<int32_t>((uint32_t{p->a} << 24) | static_cast<uint32_t>(rgb_of(*p))));
    }
    case id::colour_at: {
      // Here the point is in the object's own picture, with no screen position subtracted, and the
      // mouse does not replace a missing coordinate.
      if (!args.given(id::px) || !args.given(id::py)) {
        report_in_script(engine, kErrPointNeedsBoth, 1,
                         {command_name(engine), argument_name(engine, id::colour_at)});
        return -1;
      }
      const int64_t x = args.of(id::px).number;
      const int64_t y = args.of(id::py).number;
      if (o.pixels.empty() || x < 0 || y < 0 || x >= o.width || y >= o.height) {
        return number(-1);
      }
      return number(rgb_of(pixel_at(o, x, y)));
    }
    case id::edge:
      // The first point argument serves as the edge number, 1 to 4; without it the answer is 0, or
      // -1 when nothing is visible.
      return number(alpha_edge(o, args.given(id::px) ? args.of(id::px).number : 0));
    default: return number(0);
  }
}

}  // namespace

int8_t command_graphic_get(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  Node* node = nullptr;
  std::string path;
  const std::string_view name =
      args.given(id::path) ? std::string_view(args.of(id::path).text) : std::string_view();
  if (find_display_node(engine, name, node, path) != 0) {
    return -1;
  }
  // The name is looked up even without a result variable, so a failing lookup still fails the
  // command.
  if (!args.given(id::result)) {
    return 0;
  }
  const VariableReference& target = args.of(id::result).reference;
  const DisplayObject* o = display_object(node);
  if (o == nullptr) {
    // For a missing object the element is cleared whichever selector was given, so no older value
    // stays in it.
    clear_element(engine, target.variable, target.element);
    return 0;
  }
  int selector = 0;
  for (int s : kSelectorOrder) {
    if (args.given(s)) {
      selector = s;
      break;
    }
  }
  return static_cast<int8_t>(store_result(engine, target, selector, node, *o));
}

}  // namespace mv
