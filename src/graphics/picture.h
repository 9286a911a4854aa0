// Pictures decoded from BMP, PNG, JPEG and GIF files into the display-object pixel format:
// 32 bits per pixel, bytes blue, green, red, alpha, rows top to bottom, no row padding.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace mv {

struct Engine;

struct Picture {
  int32_t width = 1;
  int32_t height = 1;
  // width * 4 * (height + 1) + 4 bytes: the visible rows, then a spare row and 4 bytes that are
  // never shown (the display-object allocation rule, so the buffer can be handed over as it is).
  std::vector<uint8_t> pixels;
  bool alpha_channel = false;  // the alpha bytes are to be used; otherwise the picture is opaque
};

// Neither side of a picture may be larger than this (every reader refuses it).
inline constexpr int32_t kMaxPictureSide = 8192;

inline constexpr int32_t kErrNoMemory = 100010;
inline constexpr int32_t kErrNotPictureFormat = 100030;
inline constexpr int32_t kErrBmpType = 100070;
inline constexpr int32_t kErrBmpDataOffset = 100080;
inline constexpr int32_t kErrBmpCompressed = 100090;
inline constexpr int32_t kErrPictureTooLarge = 100091;
inline constexpr int32_t kErrBmpSize = 100092;
inline constexpr int32_t kErrPngDecode = 100200;
inline constexpr int32_t kErrJpegDecode = 100210;
inline constexpr int32_t kErrGifDecode = 100215;
inline constexpr int32_t kErrPsd = 100220;
inline constexpr int32_t kErrOutOfMemoryReading = 104030;

// Sets width and height and makes the buffer width * 4 * (height + 1) + 4 zero bytes. When memory
// runs out: logs the size with the file name, reports 100010 (104030 when file_name is empty),
// leaves the picture without pixels and returns false.
bool allocate_pixels(Engine& engine, Picture& picture, int32_t width, int32_t height,
                     std::string_view file_name);
// The log line and report of allocate_pixels, for work memory that ran out.
void report_allocation_failure(Engine& engine, int32_t width, int32_t height,
                               std::string_view file_name);

// The four readers. Each decodes the whole file from `bytes` (never reading outside them) into
// `picture` and returns 0, or reports and returns -1. file_name names the file in reports.
// alpha_channel is set only for 32-bit BMPs, grey-alpha and RGB-alpha PNGs and transparent GIFs.
int decode_bmp(Engine& engine, std::span<const uint8_t> bytes, std::string_view file_name,
               Picture& picture);
int decode_png(Engine& engine, std::span<const uint8_t> bytes, std::string_view file_name,
               Picture& picture);
int decode_jpeg(Engine& engine, std::span<const uint8_t> bytes, std::string_view file_name,
                Picture& picture);
int decode_gif(Engine& engine, std::span<const uint8_t> bytes, std::string_view file_name,
               Picture& picture);

// Resolves a script's picture name (the extension may be omitted), loads the file and decodes it.
// An empty name or a name that finds no file gives a 1 x 1 transparent black picture and success.
// Returns 0, or -1 after a report.
int load_picture(Engine& engine, Picture& picture, std::string_view name);

}  // namespace mv
