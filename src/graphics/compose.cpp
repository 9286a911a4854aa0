#include "graphics/compose.h"

#include <algorithm>
#include <array>
#include <string>

#include "compositor/blend_tables.h"
#include "graphics/direct3d_pass.h"
#include "graphics/display_object.h"
#include "graphics/layer_jobs.h"
#include "graphics/layer_steps.h"
#include "core/logs.h"
#include "core/errors.h"
#include "core/engine.h"
#include "graphics/graphics_state.h"

namespace mv {

namespace {

struct Slot {
  int64_t x0, y0, x1, y1;
};

bool contains(const DisplayObject& c, const Slot& s) {
  return c.x <= s.x0 && c.y <= s.y0 && c.x + c.width - 1 >= s.x1 && c.y + c.height - 1 >= s.y1;
}

bool intersects(const DisplayObject& c, const Slot& s) {
  return c.x <= s.x1 && c.y <= s.y1 && c.x + c.width - 1 >= s.x0 && c.y + c.height - 1 >= s.y0;
}

// An opaque, normally blended child over the whole slot hides every child below it. A child
// without pixels hides nothing.
bool covers(const DisplayObject& c, const Slot& s) {
  return c.visible == 1 && c.blend_mode == 0 && c.alpha == 256 && c.alpha_channel == 0 &&
         (c.rule_name.empty() || c.rule_progress == 256) && !c.pixels.empty() && contains(c, s);
}

bool drawn(const DisplayObject& c, const Slot& s) {
  // Modes beyond the software ones belong to texture objects: the compositor has no rows for
  // them.
  return c.visible != 0 && c.alpha != 0 && (c.rule_name.empty() || c.rule_progress != 0) &&
         c.texture_mode == 0 && !c.pixels.empty() && c.blend_mode < compositor::kBlendModeCount &&
         intersects(c, s);
}

Slot clamped_slot(const DisplayObject& l, int i) {
  const DirtyRects& d = l.dirty_rects;
  const int64_t right = l.width - 1;
  const int64_t bottom = l.height - 1;
  return {std::clamp<int64_t>(d.x0[i], 0, right), std::clamp<int64_t>(d.y0[i], 0, bottom),
          std::clamp<int64_t>(d.x1[i], 0, right), std::clamp<int64_t>(d.y1[i], 0, bottom)};
}

void widen_bounds(DisplayObject& l, const Slot& s) {
  Bounds& b = l.composed_bounds;
  b.x0 = std::min(b.x0, s.x0);
  b.y0 = std::min(b.y0, s.y0);
  b.x1 = std::max(b.x1, s.x1);
  b.y1 = std::max(b.y1, s.y1);
}

// The slot cleared to transparent black, or, in the capture layer, set to its captured picture.
void clear_slot(const GraphicsState& g, const Node* node, const DisplayObject& l, const Slot& s,
                LayerSteps& steps) {
  const size_t picture = static_cast<size_t>(l.width) * static_cast<size_t>(l.height) * 4;
  const bool captured =
      node == g.capture_layer && g.captured_width == l.width && g.captured.size() == picture;
  add_clear(steps, static_cast<int32_t>(s.x0), static_cast<int32_t>(s.y0),
            static_cast<int32_t>(s.x1 - s.x0 + 1), static_cast<int32_t>(s.y1 - s.y0 + 1),
            captured ? g.captured.data() : nullptr);
}

// The rule picture a child is drawn through, or null when it has none in use. -1 after a report.
int find_rule(Engine& engine, const Node* child_node, const DisplayObject& child,
              const DisplayObject*& rule) {
  rule = nullptr;
  if (child.rule_name.empty() || child.rule_progress >= 256) {
    return 0;
  }
  ObjectTree& tree = engine.trees.display;
  std::string path;
  if (normalise_path(engine, child.rule_name, tree.current_group, false, path) < 0) {
    return -1;
  }
  Node* container = resolve_container(engine, path, tree.root);
  if (container == nullptr) {
    return -1;
  }
  const DisplayObject* r =
      display_object(find_named_child(engine, container, last_component(path), kNodeObject));
  if (r == nullptr || r->pixels.empty()) {
    return 0;  // no such sprite: drawn without a rule
  }
  if (r->width != child.width || r->height != child.height) {
    report(engine, kErrRuleSize, 1,
           {child_node->name, child.width, child.height, last_component(path), r->width,
            r->height});
    return -1;
  }
  rule = r;
  return 0;
}

int draw_child(Engine& engine, DisplayObject& layer, const Node* child_node,
               const DisplayObject& child, const Slot& s, LayerSteps& steps) {
  const int64_t x0 = std::max(child.x, s.x0);
  const int64_t y0 = std::max(child.y, s.y0);
  const int64_t x1 = std::min(child.x + child.width - 1, s.x1);
  const int64_t y1 = std::min(child.y + child.height - 1, s.y1);
  const DisplayObject* rule = nullptr;
  if (find_rule(engine, child_node, child, rule) != 0) {
    return -1;
  }
  ChildClip clip;
  clip.x = static_cast<int32_t>(x0);
  clip.y = static_cast<int32_t>(y0);
  clip.source_x = static_cast<int32_t>(x0 - child.x);
  clip.source_y = static_cast<int32_t>(y0 - child.y);
  clip.width = static_cast<int32_t>(x1 - x0 + 1);
  clip.height = static_cast<int32_t>(y1 - y0 + 1);
  std::array<uint16_t, 256>* weights = rule != nullptr ? &steps.weights.emplace_back() : nullptr;
  const std::string fault = add_blend(steps, child_job(layer, child, rule, clip, weights));
  if (!fault.empty()) {
    write_info_line(engine, "", "composition stopped: %s", fault.c_str());
    return -1;
  }
  engine.graphics->composed_bytes += int64_t{clip.width} * clip.height * 4;
  return 0;
}

// The steps of one dirty rectangle: from the topmost child that covers it, or from a clear.
int compose_slot(Engine& engine, Node* node, DisplayObject& layer, const Slot& s,
                 LayerSteps& steps) {
  Node* start = nullptr;
  for (Node* c = node->last_child; c != nullptr; c = c->previous_sibling) {
    const DisplayObject* o = display_object(c);
    if (o != nullptr && covers(*o, s)) {
      start = c;
      break;
    }
  }
  if (start == nullptr) {
    clear_slot(*engine.graphics, node, layer, s, steps);
    start = node->first_child;
  }
  for (Node* c = start; c != nullptr; c = c->next_sibling) {
    const DisplayObject* o = display_object(c);
    if (o != nullptr && drawn(*o, s) && draw_child(engine, layer, c, *o, s, steps) != 0) {
      return -1;
    }
  }
  return 0;
}

}  // namespace

int compose_layer(Engine& engine, Node* node, bool nested) {
  DisplayObject* layer = display_object(node);
  if (layer == nullptr) {
    return 0;
  }
  layer->alpha_channel = nested ? 0 : 1;
  if (layer->pixels.empty()) {
    return 0;
  }
  // Every child layer first, each once a frame, whether or not a slot here reaches it: a layer
  // hidden under a covering sibling, invisible or off the slots still takes its changes, so
  // that it is never stale when it shows again.
  for (Node* c = node->first_child; c != nullptr; c = c->next_sibling) {
    if (c->kind == kNodeGroup && compose_layer(engine, c, true) != 0) {
      return -1;
    }
  }
  // The whole layer's steps first, then one job on the pool: its bands share the dirty
  // rectangles, large and small, between the workers.
  LayerSteps& steps = engine.graphics->layer_steps;
  start_layer_steps(steps, layer->pixels.data(), layer->width);
  for (int i = 0; i < kDirtySlots; i++) {
    if (layer->dirty_valid[i] == 0) {
      continue;
    }
    const Slot s = clamped_slot(*layer, i);
    widen_bounds(*layer, s);
    if (layer->full_invalid != 0) {
      layer->composed_bounds = {0, 0, layer->width - 1, layer->height - 1};
      layer->full_invalid = 0;
    }
    if (compose_slot(engine, node, *layer, s, steps) != 0) {
      return -1;
    }
  }
  const std::string fault = run_layer_steps(engine, steps);
  if (!fault.empty()) {
    write_info_line(engine, "", "composition stopped: %s", fault.c_str());
    return -1;
  }
  return 0;
}

int compose_window(Engine& engine, int window) {
  if (window < 0 || window >= kWindowCount) {
    return 0;
  }
  GraphicsState& g = *engine.graphics;
  DisplayWindow& w = g.windows[static_cast<size_t>(window)];
  DisplayObject* root = display_object(w.root);
  if (root == nullptr || root->visible == 0 || !w.shown) {
    return 0;
  }
  if (window == 0 && g.direct3d_mode && g.scene_changed) {
    direct3d_pass(engine);
    g.scene_changed = false;
    invalidate_all(*root);
  }
  w.drawn = true;
  if (root->dirty == 0) {
    return 0;
  }
  g.composed_bytes = 0;
  return compose_layer(engine, w.root, false);
}

int compose_windows(Engine& engine) {
  for (int w = 0; w < kWindowCount; w++) {
    if (compose_window(engine, w) != 0) {
      return -1;
    }
  }
  return 0;
}

}  // namespace mv
