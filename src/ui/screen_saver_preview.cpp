/*
 * Shows the picture stored behind the executable's own data in a window. run_screen_saver_preview
 * lets read_tail load the bytes after the recorded size and parse_preview_picture check and
 * convert them, then presents the result once and polls events until one ends the loop. A failure
 * before the loop is printed and gives 1. The picture has to outlive the loop's window, because
 * the view handed to present only points at its pixels.
 */
#include "ui/screen_saver_preview.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/byte_reader.h"
#include "core/engine.h"

namespace mv {

namespace {

constexpr size_t kLengthAt = 8;
constexpr size_t kPictureAt = 16;
// A BMP's 14-byte file header and 40-byte information header end here. The pixel offset written in
// the file is not read.
constexpr size_t kPixelsAt = 54;
constexpr int32_t kMaxSide = 16384;
constexpr uint32_t kPassMs = 16;
// Checked between reads, so the tail can pass this limit by up to one buffer.
constexpr uint32_t kMaxTailBytes = 256u << 20;

}  // namespace

bool parse_preview_picture(std::span<const uint8_t> tail, PreviewPicture& picture,
                           std::string& error) {
  ByteReader r(tail);
  r.seek(kLengthAt);
  const uint32_t length = r.u32();
  // The tail's size is tested before the subtraction: a tail of 12 bytes still yields a length,
  // but 12 - 16 would wrap to a huge unsigned number and let any length through.
  if (!r.ok() || tail.size() < kPictureAt || length < kPixelsAt ||
      length > tail.size() - kPictureAt) {
    error = "the preview picture's length does not fit the executable";
    return false;
  }
  ByteReader bmp(tail.subspan(kPictureAt, length));
  const bool tagged = bmp.u8() == 'B' && bmp.u8() == 'M';
  bmp.seek(18);
  const int32_t width = bmp.i32();
  const int32_t height = bmp.i32();
  bmp.u16();  // planes
  const uint16_t bits = bmp.u16();
  const uint32_t compression = bmp.u32();
  // A negative height is valid and means the rows are stored top-down. The lower bound also keeps
  // the negation below within range.
  if (!bmp.ok() || !tagged || bits != 24 || compression != 0 || width <= 0 || width > kMaxSide ||
      height == 0 || height < -kMaxSide || height > kMaxSide) {
    error = "the preview picture is not an uncompressed 24-bit BMP of at most 16384 x 16384";
    return false;
  }
  const size_t rows = static_cast<size_t>(height < 0 ? -height : height);
  // Rows are padded to 4 bytes, as a device-independent bitmap is drawn.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  // The length is at least 54 after the first check, so this subtraction cannot wrap.
  if (length - kPixelsAt < stride * rows) {
    error = "the preview picture is shorter than its size says";
    return false;
  }
  const uint8_t* pixels = tail.data() + kPictureAt + kPixelsAt;
  picture.width = width;
  picture.height = static_cast<int32_t>(rows);
  // The zero fill supplies each pixel's fourth byte, which the copy loop leaves alone.
  picture.pixels.assign(static_cast<size_t>(width) * 4 * rows, 0);
  for (size_t y = 0; y < rows; y++) {
    const size_t stored = height < 0 ? y : rows - 1 - y;  // positive heights are bottom-up
    const uint8_t* src = pixels + stored * stride;
    uint8_t* dst = picture.pixels.data() + y * static_cast<size_t>(width) * 4;
    for (int32_t x = 0; x < width; x++) {
      dst[x * 4] = src[x * 3];
      dst[x * 4 + 1] = src[x * 3 + 1];
      dst[x * 4 + 2] = src[x * 3 + 2];
    }
  }
  return true;
}

namespace {

bool read_tail(const Engine& engine, std::vector<uint8_t>& tail, std::string& error) {
  std::ifstream in(engine.paths.executable_path, std::ios::binary);
  // Without a positive recorded size there is no telling where the tail begins.
  if (!in || engine.paths.recorded_size <= 0) {
    error = "the executable " + engine.paths.executable_path + " cannot be read";
    return false;
  }
  in.seekg(engine.paths.recorded_size);
  tail.clear();
  char buffer[65536];
  while (in && tail.size() < kMaxTailBytes) {
    in.read(buffer, sizeof buffer);
    // The last read usually comes up short and puts the stream in a failed state, but gcount still
    // tells how many bytes arrived, so they are added before the loop tests the stream.
    tail.insert(tail.end(), buffer, buffer + in.gcount());
  }
  return true;
}

}  // namespace

int run_screen_saver_preview(Engine& engine, int64_t frames) {
  std::vector<uint8_t> tail;
  PreviewPicture picture;
  std::string error;
  // With no window system the other two calls are skipped and error stays empty, which selects the
  // fixed text below.
  if (!engine.platform.windows || !read_tail(engine, tail, error) ||
      !parse_preview_picture(tail, picture, error)) {
    std::fprintf(stderr, "morvel: no screen-saver preview: %s\n",
                 error.empty() ? "no window system" : error.c_str());
    return 1;
  }
  platform::WindowSystem& windows = *engine.platform.windows;
  platform::WindowDesc desc;
  desc.caption = "MORVELScreenSaver";
  desc.client_width = picture.width;
  desc.client_height = picture.height;
  desc.shown = true;
  const platform::WindowId window = windows.create_window(desc, error);
  if (window == platform::kNoWindow) {
    std::fprintf(stderr, "morvel: no screen-saver preview window: %s\n", error.c_str());
    return 1;
  }
  const platform::FrameView view{picture.pixels.data(), picture.width, picture.height,
                                 picture.width * 4};
  windows.present(window, view);
  std::vector<platform::Event> events;
  // A negative count never ends the loop; 0 closes the window again at once.
  for (int64_t pass = 0; frames < 0 || pass < frames; pass++) {
    events.clear();
    windows.poll_events(events);
    for (const platform::Event& e : events) {
      // A close request counts only for this window, a quit event whatever window it names.
      if (e.type == platform::EventType::Quit ||
          (e.type == platform::EventType::CloseRequest && e.window == window)) {
        windows.destroy_window(window);
        return 0;
      }
    }
    // Keeps the loop from spinning while it waits; the picture is not presented again.
    engine.platform.clock->sleep_ms(kPassMs);
  }
  windows.destroy_window(window);
  return 0;
}

}  // namespace mv
