/*
 * Turns a child's opacity, rule progress and clip into a job description; no pixel is touched
 * here. child_job picks the job kind from the child's alpha flag and the presence of a rule, and
 * calls rule_weights only when there is one. The job points into the layer, the child, the rule
 * and the weight table, so all of them must outlive its run.
 */
#include "graphics/layer_jobs.h"

#include <algorithm>

namespace mv {

std::array<uint16_t, 256> rule_weights(int progress, int softness, int opacity) {
  std::array<uint16_t, 256> w{};
  const int64_t p = std::clamp(progress, 0, 256);
  const int64_t s = std::max(softness, 0);
  const int64_t a = std::clamp(opacity, 0, 256);
  // The ramp's end travels 256 + s, so that even byte 255 has full weight at progress 256.
  // Progress 128 with softness 64 gives 160: byte 96 weighs 256, byte 128 weighs 128, byte 160
  // weighs 0.
  const int64_t threshold = p * (256 + s) / 256;
  for (int64_t m = 0; m < 256; m++) {
    int64_t weight;
    if (s == 0) {
      weight = m < p ? 256 : 0;
    } else {
      weight = std::clamp<int64_t>((threshold - m) * 256 / s, 0, 256);
    }
    w[static_cast<size_t>(m)] = static_cast<uint16_t>(weight * a / 256);
  }
  return w;
}

namespace {

compositor::ConstPixelBuffer view_of(const DisplayObject& o) {
  return {o.pixels.data(), o.width, o.height, o.width * 4};
}

}  // namespace

compositor::Job child_job(DisplayObject& layer, const DisplayObject& child,
                          const DisplayObject* rule, const ChildClip& clip,
                          std::array<uint16_t, 256>* weights) {
  using compositor::JobType;
  compositor::Job job;
  const bool alpha = child.alpha_channel != 0;
  if (rule == nullptr) {
    job.type = alpha ? JobType::blend_alpha : JobType::blend_plain;
  } else {
    job.type = alpha ? JobType::blend_alpha_mask : JobType::blend_mask;
  }
  job.first_row = 0;
  job.end_row = clip.height;
  compositor::BlendJob& b = job.blend;
  b.destination = {layer.pixels.data(), layer.width, layer.height, layer.width * 4};
  b.source = view_of(child);
  b.width = clip.width;
  b.source_x = clip.source_x;
  b.source_y = clip.source_y;
  b.destination_x = clip.x;
  b.destination_y = clip.y;
  b.blend_mode = child.blend_mode;
  b.opacity = std::clamp<int>(child.alpha, 0, 256);
  // Without a rule `weights` is not touched, so it may be null.
  if (rule != nullptr) {
    // The opacity is part of the weights, for the alpha kind too, so that a fading picture
    // keeps fading while its rule transition runs.
    *weights = rule_weights(child.rule_progress, child.rule_softness, b.opacity);
    b.mask = view_of(*rule);
    b.weights = weights->data();
    b.opacity = 256;
  }
  return job;
}

}  // namespace mv
