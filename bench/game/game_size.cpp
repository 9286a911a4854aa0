/*
 * Turns a scale into item counts, rounding to nearest with a floor under each.
 */
#include "game_size.h"

#include <algorithm>
#include <cmath>

namespace mv::fullgame {

namespace {

int scaled(int full, double scale, int least) {
  return std::max(least, static_cast<int>(std::lround(full * scale)));
}

}  // namespace

GameSize scaled_size(double scale) {
  GameSize size;
  size.lines = scaled(200000, scale, 200);
  size.backgrounds = scaled(2000, scale, 2);
  size.characters = scaled(3000, scale, 2);
  // At 0.001, 50 rounds to 0 and is raised to 1; the scripts divide by this count.
  size.music = scaled(50, scale, 1);
  size.effects = scaled(450, scale, 1);
  return size;
}

}  // namespace mv::fullgame
