// The GIF reader: the block structure of GIF87a/GIF89a and its LZW image data. The picture is the
// logical screen with the first image frame drawn into it; later frames are read past.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/logs.h"
#include "graphics/picture.h"
#include "core/errors.h"

namespace mv {

namespace {

constexpr uint8_t kImageDescriptor = 0x2C;
constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControl = 0xF9;
constexpr uint8_t kComment = 0xFE;
constexpr uint8_t kPlainText = 0x01;
constexpr uint8_t kApplication = 0xFF;

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

// Reads the file's bytes; past the end every byte reads as zero, which ends sub-block chains and
// is no valid block, so a truncated file always stops.
struct GifCursor {
  std::span<const uint8_t> bytes;
  size_t pos = 0;

  uint8_t u8() { return pos < bytes.size() ? bytes[pos++] : 0; }
  uint16_t u16() {
    uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
  }
  bool at_end() const { return pos == bytes.size(); }
  void skip(size_t n) { pos += std::min(n, bytes.size() - pos); }
  // The next n bytes, cut at the end of the file.
  std::span<const uint8_t> take(size_t n) {
    size_t start = pos;
    skip(n);
    return bytes.subspan(start, pos - start);
  }
  void skip_sub_blocks() {
    for (uint8_t size = u8(); size != 0; size = u8()) {
      skip(size);
    }
  }
};

// A colour table as ready pixels: blue, green, red, alpha 255; unused slots opaque black.
using ColourTable = std::array<std::array<uint8_t, 4>, 256>;

ColourTable opaque_black_table() {
  ColourTable table;
  table.fill({0, 0, 0, 255});
  return table;
}

ColourTable read_colour_table(GifCursor& c, uint8_t packed) {
  ColourTable table = opaque_black_table();
  int count = 2 << (packed & 7);
  for (int i = 0; i < count; i++) {
    uint8_t red = c.u8();
    uint8_t green = c.u8();
    uint8_t blue = c.u8();
    table[static_cast<size_t>(i)] = {blue, green, red, 255};
  }
  return table;
}

struct GraphicControl {
  bool transparent = false;
  uint8_t transparent_index = 0;
};

GraphicControl read_graphic_control(GifCursor& c) {
  GraphicControl gc;
  std::span<const uint8_t> block = c.take(c.u8());  // packed, delay (2), transparent index
  if (block.size() >= 4) {
    gc.transparent = (block[0] & 1) != 0;
    gc.transparent_index = block[3];
  }
  c.skip_sub_blocks();
  return gc;
}

// Where decoded pixels go: the frame's rectangle on the screen, rows in interlace order.
struct FrameWriter {
  uint8_t* screen = nullptr;
  int64_t screen_width = 0;
  int64_t screen_height = 0;
  int64_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  ColourTable colours{};

  int64_t x = 0, y = 0;
  int pass = 0;
  bool full = false;

  void start() { full = width == 0 || height == 0; }
  void put(uint8_t index) {
    int64_t sx = left + x, sy = top + y;
    if (sx < screen_width && sy < screen_height) {
      std::memcpy(screen + (sy * screen_width + sx) * 4, colours[index].data(), 4);
    }
    if (++x < width) {
      return;
    }
    x = 0;
    if (!interlaced) {
      full = ++y >= height;
      return;
    }
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    y += kStep[pass];
    while (y >= height) {
      if (++pass == 4) {
        full = true;
        return;
      }
      y = kStart[pass];
    }
  }
};

// Reads codes of a growing width from the data sub-blocks, least significant bit first.
struct CodeReader {
  const std::vector<uint8_t>& data;
  size_t pos = 0;
  uint32_t bits = 0;
  int count = 0;

  // -1 when the data ends before the code.
  int next(int width) {
    while (count < width) {
      if (pos == data.size()) {
        return -1;
      }
      bits |= uint32_t{data[pos++]} << count;
      count += 8;
    }
    int code = static_cast<int>(bits & ((1u << width) - 1));
    bits >>= width;
    count -= width;
    return code;
  }
};

// Decodes one frame's codes into the writer. Data that ends early leaves the rest of the frame
// undrawn; a code the table cannot hold yet is a damaged stream: false.
bool decode_lzw(const std::vector<uint8_t>& data, int min_code_size, FrameWriter& out,
                std::string& why) {
  std::array<uint16_t, kTableSize> prefix{};
  std::array<uint8_t, kTableSize> suffix{};
  std::array<uint8_t, kTableSize> first{};
  std::array<uint8_t, kTableSize> stack{};
  const int clear = 1 << min_code_size;
  const int end = clear + 1;
  for (int i = 0; i < clear; i++) {
    suffix[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    first[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  }
  int width = min_code_size + 1;
  int next = clear + 2;
  int previous = -1;
  CodeReader codes{data};
  out.start();
  while (!out.full) {
    int code = codes.next(width);
    if (code < 0 || code == end) {
      return true;
    }
    if (code == clear) {
      width = min_code_size + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code > clear) {
        why = "image data starts with an undefined code";
        return false;
      }
      out.put(static_cast<uint8_t>(code));
      previous = code;
      continue;
    }
    if (code > next) {
      why = "image data holds an undefined code";
      return false;
    }
    // The string of the code, written backwards; the code one past the table is the previous
    // string followed by its own first byte.
    size_t depth = 0;
    int walk = code;
    if (code == next) {
      stack[depth++] = first[static_cast<size_t>(previous)];
      walk = previous;
    }
    while (walk >= clear) {
      stack[depth++] = suffix[static_cast<size_t>(walk)];
      walk = prefix[static_cast<size_t>(walk)];
    }
    stack[depth++] = static_cast<uint8_t>(walk);
    uint8_t head = static_cast<uint8_t>(walk);
    while (depth > 0 && !out.full) {
      out.put(stack[--depth]);
    }
    if (next < kTableSize) {
      prefix[static_cast<size_t>(next)] = static_cast<uint16_t>(previous);
      suffix[static_cast<size_t>(next)] = head;
      first[static_cast<size_t>(next)] = first[static_cast<size_t>(previous)];
      next++;
      if (next == (1 << width) && width < kMaxCodeBits) {
        width++;
      }
    }
    previous = code;
  }
  return true;
}

// The data sub-blocks of one frame, joined.
std::vector<uint8_t> read_image_data(GifCursor& c) {
  std::vector<uint8_t> data;
  for (uint8_t size = c.u8(); size != 0; size = c.u8()) {
    std::span<const uint8_t> block = c.take(size);
    data.insert(data.end(), block.begin(), block.end());
  }
  return data;
}

int fail(Engine& engine, std::string_view file_name, const std::string& why) {
  std::string name(file_name);
  write_info_line(engine, "", "[%s] picture not decoded: %s", name.c_str(), why.c_str());
  report(engine, kErrGifDecode, 1);
  return -1;
}

}  // namespace

int decode_gif(Engine& engine, std::span<const uint8_t> bytes, std::string_view file_name,
               Picture& picture) {
  GifCursor c{bytes};
  c.skip(6);  // signature and version, not checked
  int32_t screen_width = c.u16();
  int32_t screen_height = c.u16();
  uint8_t packed = c.u8();
  c.skip(2);  // background index, aspect
  ColourTable global_table = opaque_black_table();
  if (packed & 0x80) {
    global_table = read_colour_table(c, packed);
  }
  if (screen_width > kMaxPictureSide || screen_height > kMaxPictureSide) {
    report(engine, kErrPictureTooLarge, 1, {file_name});
    return fail(engine, file_name, "logical screen larger than 8192 pixels");
  }
  if (screen_width == 0 || screen_height == 0) {
    return fail(engine, file_name, "logical screen of no pixels");
  }
  if (!allocate_pixels(engine, picture, screen_width, screen_height, file_name)) {
    return fail(engine, file_name, "out of memory");
  }
  picture.alpha_channel = false;

  GraphicControl control;
  bool drawn = false;
  for (;;) {
    uint8_t block = c.u8();
    if (block == kTrailer) {
      return 0;
    }
    if (block == kExtension) {
      uint8_t label = c.u8();
      if (label == kGraphicControl) {
        control = read_graphic_control(c);
      } else if (label == kComment || label == kPlainText || label == kApplication) {
        c.skip_sub_blocks();
      } else {
        return fail(engine, file_name, "unknown extension block");
      }
      continue;
    }
    if (block != kImageDescriptor) {
      return fail(engine, file_name, c.at_end() ? "file ends early" : "unknown block");
    }
    FrameWriter frame;
    frame.left = c.u16();
    frame.top = c.u16();
    frame.width = c.u16();
    frame.height = c.u16();
    uint8_t frame_packed = c.u8();
    frame.interlaced = (frame_packed & 0x40) != 0;
    ColourTable table = (frame_packed & 0x80) ? read_colour_table(c, frame_packed) : global_table;
    uint8_t min_code_size = c.u8();
    if (drawn) {
      c.skip_sub_blocks();
      continue;
    }
    if (min_code_size < 1 || min_code_size > 8) {  // roots must be colour indices
      return fail(engine, file_name, "bad LZW code size");
    }
    std::vector<uint8_t> data = read_image_data(c);
    if (control.transparent) {
      table[control.transparent_index][3] = 0;
    }
    frame.colours = table;
    frame.screen = picture.pixels.data();
    frame.screen_width = screen_width;
    frame.screen_height = screen_height;
    std::string why;
    if (!decode_lzw(data, min_code_size, frame, why)) {
      return fail(engine, file_name, why);
    }
    picture.alpha_channel = control.transparent;
    drawn = true;
  }
}

}  // namespace mv
