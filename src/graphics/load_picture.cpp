// load_picture: a script's picture name to decoded pixels.
#include <span>
#include <string>

#include "files/file_types.h"
#include "graphics/media_name.h"
#include "graphics/picture.h"
#include "platform/clock.h"
#include "script/arguments.h"
#include "core/errors.h"
#include "core/engine.h"

namespace mv {

namespace {

// Decoding may take a while; the frames after it must not count as late.
int rebase_frame_schedule(Engine& engine) {
  engine.frame_clock.frame_reference = engine.platform.clock->now_ms();
  return 0;
}

// Nothing to show: one transparent black pixel.
int set_placeholder(Engine& engine, Picture& picture) {
  if (!allocate_pixels(engine, picture, 1, 1, "")) {
    return -1;
  }
  picture.alpha_channel = false;
  return rebase_frame_schedule(engine);
}

using DecodeFn = int (*)(Engine&, std::span<const uint8_t>, std::string_view, Picture&);

DecodeFn decoder_for(uint8_t type) {
  switch (type) {
    case kFileTypeBmp:
      return decode_bmp;
    case kFileTypePng:
      return decode_png;
    case kFileTypeJpeg:
      return decode_jpeg;
    case kFileTypeGif:
      return decode_gif;
    default:
      return nullptr;
  }
}

}  // namespace

int load_picture(Engine& engine, Picture& picture, std::string_view name) {
  if (name.empty()) {
    return set_placeholder(engine, picture);
  }
  FileRecord record;
  std::string file_name;
  int found = resolve_media_name(engine, name, kMediaPicture, record, file_name);
  if (found < 0) {
    return -1;
  }
  if (found == 1) {
    return set_placeholder(engine, picture);
  }
  picture.alpha_channel = false;
  if (record.type == kFileTypePsd) {
    report(engine, kErrPsd, 1, {file_name});
    return -1;
  }
  DecodeFn decode = decoder_for(record.type);
  if (decode == nullptr) {
    report_in_script(engine, kErrNotPictureFormat, 1, {command_name(engine), file_name});
    return -1;
  }
  if (load_file(engine, record, file_name, false, false) != 0) {
    // The JPEG and GIF readers report any failure of theirs, loading included.
    if (record.type == kFileTypeJpeg) {
      report(engine, kErrJpegDecode, 1);
    } else if (record.type == kFileTypeGif) {
      report(engine, kErrGifDecode, 1);
    }
    return -1;
  }
  int result = decode(engine, record.data, file_name, picture);
  record.data = {};
  return result == 0 ? rebase_frame_schedule(engine) : -1;
}

}  // namespace mv
