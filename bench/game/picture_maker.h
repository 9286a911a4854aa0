// The synthetic game's pictures: 1280 x 720 backgrounds and characters, drawn from a number with
// gradients, shapes and grain, so that they compress about as real art does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv::fullgame {

constexpr int kPictureWidth = 1280;
constexpr int kPictureHeight = 720;

// Blue, green, red, alpha; rows top to bottom.
std::vector<uint8_t> draw_background(uint32_t n);
// Transparent around a figure.
std::vector<uint8_t> draw_character(uint32_t n);

// Writes the pixels as a PNG at a low compression level. False with `error`.
bool write_picture(const std::string& path, const std::vector<uint8_t>& bgra, std::string& error);

}  // namespace mv::fullgame
