// Blending one child of a layer into the layer's pixels: the choice among the four blend jobs
// and the mask weights of a rule transition.
#pragma once

#include <array>
#include <cstdint>

#include "compositor/jobs.h"
#include "graphics/display_object.h"

namespace mv {

// The part of a child drawn for one dirty rectangle: `width` x `height` pixels from (source_x,
// source_y) in the child to (x, y) in the layer. Inside both buffers.
struct ChildClip {
  int32_t x = 0;
  int32_t y = 0;
  int32_t source_x = 0;
  int32_t source_y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The weight 0..256 of each rule byte m (the rule picture's blue byte) at a progress 0..256 and a
// soft-edge width, scaled by the opacity 0..256. Dark rule pixels appear first. Softness 0 gives
// a hard edge: full weight where m < progress. Otherwise a ramp `softness` bytes wide moves from
// below 0 (progress 0: nothing shown) to above 255 (progress 256: everything shown).
std::array<uint16_t, 256> rule_weights(int progress, int softness, int opacity);

// The job that blends the clipped part of `child` into `layer`: 101 (plain), 102 (plain through
// the rule), 103 (own alpha) or 104 (own alpha through the rule). `rule` is null when no rule is
// in use; otherwise it has the child's size and its weights go into `*weights`, which the job
// points to. Rows 0..clip.height of the job are layer rows clip.y onwards.
compositor::Job child_job(DisplayObject& layer, const DisplayObject& child,
                          const DisplayObject* rule, const ChildClip& clip,
                          std::array<uint16_t, 256>* weights);

}  // namespace mv
