/*
 * Draws pictures into BGRA pixel buffers in memory and saves them as PNG files. Each drawing
 * function seeds two generators from its number, one for shapes and colours and one for grain, so
 * a number gives the same picture whichever thread draws it. Shapes are painted over one another
 * in call order, with each later one replacing the pixels below.
 */
#include "picture_maker.h"

#include <algorithm>

#include "system/picture_writers.h"
#include "write_file.h"

namespace mv::fullgame {

namespace {

constexpr int kGrain = 7;  // levels of noise on every channel: real art is never flat

// A xorshift generator. A state of 0 would give 0 for ever, so the seeds below add a constant,
// which keeps picture 0 from starting there.
struct Random {
  uint32_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

struct Colour {
  int b, g, r;
};

Colour random_colour(Random& random) {
  return {random.below(256), random.below(256), random.below(256)};
}

uint8_t clamp_byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

void put(uint8_t* p, Colour c, int alpha, Random& grain) {
  // below(7) - 3 gives noise from -3 to 3. Blue and green share one draw and red takes a second;
  // alpha gets none.
  const int noise = grain.below(kGrain) - kGrain / 2;
  p[0] = clamp_byte(c.b + noise);
  p[1] = clamp_byte(c.g + noise);
  p[2] = clamp_byte(c.r + grain.below(kGrain) - kGrain / 2);
  p[3] = static_cast<uint8_t>(alpha);
}

// t = 0 gives a and t = range gives b. From 200 to 100 at t = 360 of 720 it is 200 - 50 = 150.
Colour mix(Colour a, Colour b, int t, int range) {
  return {a.b + (b.b - a.b) * t / range, a.g + (b.g - a.g) * t / range,
          a.r + (b.r - a.r) * t / range};
}

// An ellipse filled with a colour that darkens towards its rim.
struct Ellipse {
  int cx, cy, rx, ry;
  Colour colour;
  // 0 outside, else 1..256 from the rim to the centre.
  int depth(int x, int y) const {
    const double dx = static_cast<double>(x - cx) / rx;
    const double dy = static_cast<double>(y - cy) / ry;
    const double d = dx * dx + dy * dy;
    // Halfway in squared distance, d = 0.5, gives 1 + 127 = 128. The added 1 keeps a pixel just
    // inside the rim apart from the 0 that means outside.
    return d >= 1.0 ? 0 : 1 + static_cast<int>((1.0 - d) * 255);
  }
};

void fill_ellipse(std::vector<uint8_t>& pixels, const Ellipse& e, Random& grain) {
  // The box is clipped to the picture, as an ellipse may reach past its edges.
  for (int y = std::max(0, e.cy - e.ry); y < std::min(kPictureHeight, e.cy + e.ry); y++) {
    for (int x = std::max(0, e.cx - e.rx); x < std::min(kPictureWidth, e.cx + e.rx); x++) {
      const int depth = e.depth(x, y);
      if (depth == 0) continue;
      // The rim has half the colour's brightness. Tripling the depth reaches the full colour at
      // depth 86 (258, capped to 256), so the shading stays near the rim.
      const Colour shade = mix({e.colour.b / 2, e.colour.g / 2, e.colour.r / 2}, e.colour,
                               std::min(depth * 3, 256), 256);
      put(&pixels[(static_cast<size_t>(y) * kPictureWidth + x) * 4], shade, 255, grain);
    }
  }
}

// All zero is transparent black, which is what remains around a character.
std::vector<uint8_t> blank() {
  return std::vector<uint8_t>(static_cast<size_t>(kPictureWidth) * kPictureHeight * 4, 0);
}

}  // namespace

std::vector<uint8_t> draw_background(uint32_t n) {
  Random random{n * 2654435761u + 1};
  Random grain{n * 40503u + 7};
  std::vector<uint8_t> pixels = blank();
  const Colour top = random_colour(random);
  const Colour bottom = random_colour(random);
  for (int y = 0; y < kPictureHeight; y++) {
    const Colour row = mix(top, bottom, y, kPictureHeight);
    for (int x = 0; x < kPictureWidth; x++) {
      put(&pixels[(static_cast<size_t>(y) * kPictureWidth + x) * 4], row, 255, grain);
    }
  }
  for (int k = 0; k < 6; k++) {
    // Braces evaluate their items from left to right, which fixes the order of the random draws.
    // Another order would change every picture.
    const Ellipse e{random.below(kPictureWidth), random.below(kPictureHeight),
                    40 + random.below(300), 40 + random.below(200), random_colour(random)};
    fill_ellipse(pixels, e, grain);
  }
  return pixels;
}

std::vector<uint8_t> draw_character(uint32_t n) {
  Random random{n * 2246822519u + 3};
  Random grain{n * 69069u + 11};
  std::vector<uint8_t> pixels = blank();
  const int cx = kPictureWidth / 2 + random.below(200) - 100;
  // The body spans rows 240 to 960 and is cut off at the lower edge. The head reaches below row
  // 240, so the two overlap and leave no gap.
  const Ellipse body{cx, 600, 220 + random.below(120), 360, random_colour(random)};
  const Ellipse head{cx, 170, 90 + random.below(30), 110 + random.below(20), random_colour(random)};
  const Ellipse hair{cx, 120, head.rx + 10, 70, random_colour(random)};
  fill_ellipse(pixels, body, grain);
  fill_ellipse(pixels, head, grain);
  fill_ellipse(pixels, hair, grain);
  return pixels;
}

bool write_picture(const std::string& path, const std::vector<uint8_t>& bgra, std::string& error) {
  std::vector<uint8_t> png;
  // Encoding goes first, so a picture that cannot be encoded leaves no file.
  return encode_png({bgra, kPictureWidth, kPictureHeight}, 1, png, error) &&
         write_file(path, png, error);
}

}  // namespace mv::fullgame
