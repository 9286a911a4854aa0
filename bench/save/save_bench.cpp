// Saving and loading a file of 100 image slots of 320 x 240 pixels and 100 integer arrays of
// 1000 elements, beside zlib's own compress (level 1) and uncompress of the same payloads in the
// same run. The write to disk with its fsync is timed on its own.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "platform/durable_file.h"
#include "save/image_payload.h"
#include "save/pending_slots.h"
#include "save/save_file_build.h"
#include "save/save_file_io.h"
#include "save/slot_stream.h"
#include "save/variable_payload.h"

namespace {

// Builds fixed sample data once, then in each round times five steps in a set order: zlib
// compressing the encoded payloads, the save code encoding and building a file, writing it, zlib
// uncompressing, and the load code reading the file back. Later steps use what earlier ones leave:
// the streams feed the uncompress step, and the file on disk feeds the load. Each step adds one
// time per round to its own list. The medians of those lists give the two printed ratios.
constexpr int kImages = 100;
constexpr int kArrays = 100;
constexpr int kRounds = 7;

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the list by value, so sorting leaves the caller's order alone. With 7 rounds it returns
// v[3], the middle time, so one slow round doesn't shift the result. The list must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Thumbnails look like pictures: smooth colour with a little grain.
std::vector<mv::DisplayObject> make_thumbnails() {
  // A fixed seed gives the same pixels in every run, so compressed sizes and times can be compared
  // between runs.
  std::mt19937 random(7);
  std::vector<mv::DisplayObject> objects(kImages);
  for (int i = 0; i < kImages; i++) {
    mv::DisplayObject& o = objects[static_cast<size_t>(i)];
    o.width = 320;
    o.height = 240;
    o.pixels.resize(320 * 4 * 241 + 4);
    for (int y = 0; y < 240; y++) {
      for (int x = 0; x < 320; x++) {
        uint8_t* p = &o.pixels[static_cast<size_t>(y * 320 + x) * 4];
        const int grain = static_cast<int>(random() % 8);
        // The cast keeps the low 8 bits, so bright values wrap. For i = 99, x = 319 and grain 7
        // the sum is 616 / 2 + 7 = 315, stored as 59.
        p[0] = static_cast<uint8_t>((x + i * 3) / 2 + grain);
        p[1] = static_cast<uint8_t>((y + i * 5) + grain);
        p[2] = static_cast<uint8_t>((x + y) / 3 + grain);
        p[3] = 255;
      }
    }
  }
  return objects;
}

std::vector<mv::Variable> make_arrays() {
  std::mt19937 random(11);
  std::vector<mv::Variable> arrays(kArrays);
  for (mv::Variable& v : arrays) {
    v.type = mv::kTypeInteger;
    v.dimension_count = 1;
    // The dimension size, the element count and the number of integers pushed must agree. The load
    // step's expected shape repeats the same 1000.
    v.dimension_sizes[0] = 1000;
    v.element_count = 1000;
    for (int i = 0; i < 1000; i++) {
      v.integers.push_back(static_cast<int64_t>(random() % 100000));
    }
  }
  return arrays;
}

}  // namespace

int main() {
  const std::vector<mv::DisplayObject> thumbnails = make_thumbnails();
  const std::vector<mv::Variable> arrays = make_arrays();
  // The random suffix keeps two runs at the same time from writing to the same folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("morvel-save-bench-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "bench.sd";

  // The payloads once, for the reference and for the load's checks.
  struct {
    std::vector<std::vector<uint8_t>> plain;  // slot order: images, then arrays
  } payloads;
  for (const mv::DisplayObject& o : thumbnails) {
    payloads.plain.emplace_back();
    mv::encode_image_payload(o, payloads.plain.back());
  }
  for (const mv::Variable& v : arrays) {
    payloads.plain.emplace_back();
    // The arguments match those of the timed save below, so zlib and the save code work on the
    // same payloads.
    mv::encode_variable_payload(v, true, 0, payloads.plain.back());
  }
  size_t plain_bytes = 0;
  for (const std::vector<uint8_t>& p : payloads.plain) {
    plain_bytes += p.size();
  }

  std::vector<double> save_ms, zlib_compress_ms, write_ms, load_ms, zlib_uncompress_ms;
  std::vector<std::vector<uint8_t>> streams(payloads.plain.size());
  std::vector<uint8_t> bytes;
  for (int round = 0; round < kRounds; round++) {
    // zlib alone: compress every payload at level 1.
    auto start = Clock::now();
    for (size_t i = 0; i < payloads.plain.size(); i++) {
      const std::vector<uint8_t>& p = payloads.plain[i];
      // compressBound gives the worst-case size, so the output can't run out of room. compress2
      // takes the capacity in size and returns the length used there, and the second resize trims
      // the stream to it.
      streams[i].resize(compressBound(static_cast<uLong>(p.size())));
      uLongf size = static_cast<uLongf>(streams[i].size());
      compress2(streams[i].data(), &size, p.data(), static_cast<uLong>(p.size()), Z_BEST_SPEED);
      streams[i].resize(size);
    }
    zlib_compress_ms.push_back(ms_since(start));

    // Ours: every slot prepared from its object or variable, and the file's bytes built.
    mv::PendingSlots pending;
    // The clock starts after the pending slots are constructed. One payload vector and one scratch
    // buffer serve all 200 slots, so each encode call must replace what the previous one left.
    start = Clock::now();
    std::vector<uint8_t> payload;
    for (int i = 0; i < kImages; i++) {
      mv::encode_image_payload(thumbnails[static_cast<size_t>(i)], payload);
      mv::make_record_body(mv::kSlotKindImage, payload, pending.scratch,
                           pending.bodies[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < kArrays; i++) {
      mv::encode_variable_payload(arrays[static_cast<size_t>(i)], true, 0, payload);
      // Bodies are indexed from 0 with the arrays after the images: array 0 goes to body 100,
      // which the load loop reads as slot 101.
      mv::make_record_body(mv::kSlotKindVariable, payload, pending.scratch,
                           pending.bodies[static_cast<size_t>(kImages + i)]);
    }
    mv::build_save_file(nullptr, pending, bytes);
    save_ms.push_back(ms_since(start));

    start = Clock::now();
    std::string error;
    // This has to succeed before the load step, which reads the slots back from this file. It has
    // its own timer because the disk's speed would drown the comparison with zlib.
    if (!mv::platform::replace_file(file.string(), bytes, error)) {
      std::fprintf(stderr, "save_bench: %s\n", error.c_str());
      return 1;
    }
    write_ms.push_back(ms_since(start));

    // zlib alone: uncompress every stream.
    std::vector<uint8_t> out;
    start = Clock::now();
    for (size_t i = 0; i < streams.size(); i++) {
      // A zlib stream doesn't carry its plain size, so the buffer is sized from the kept payload
      // before the call.
      out.resize(payloads.plain[i].size());
      uLongf size = static_cast<uLongf>(out.size());
      uncompress(out.data(), &size, streams[i].data(), static_cast<uLong>(streams[i].size()));
    }
    zlib_uncompress_ms.push_back(ms_since(start));

    // Ours: every slot read from the file, inflated, checked and copied into its target.
    std::vector<uint8_t> target_pixels(320 * 240 * 4);
    // Copying an array gives the target its 1000 integers up front, so the loop below can assign
    // by index without growing it.
    mv::Variable target = arrays[0];
    mv::VariableTarget checked{mv::kTypeInteger, true, 1, {1000}};
    start = Clock::now();
    for (int slot = 1; slot <= kImages + kArrays; slot++) {
      mv::SlotRecord record;
      std::vector<uint8_t> plain;
      // load_slot_record returns a true value on failure, as do the two payload checks below, so
      // the inflate runs only after a good read.
      if (mv::load_slot_record(file, slot, record) ||
          mv::inflate_payload(record.stream, record.plain_size, plain) != mv::StreamResult::Ok) {
        std::fprintf(stderr, "save_bench: slot %d did not load\n", slot);
        return 1;
      }
      if (slot <= kImages) {
        mv::SavedImage image;
        if (mv::check_image_payload(plain, image)) {
          return 1;
        }
        // The target holds 320 * 240 * 4 = 307,200 bytes, exactly one thumbnail, and every image
        // slot overwrites it.
        std::copy(image.pixels.begin(), image.pixels.end(), target_pixels.begin());
      } else {
        mv::SavedValues values;
        if (mv::check_variable_payload(plain, checked, values)) {
          return 1;
        }
        for (int64_t i = 0; i < values.count; i++) {
          target.integers[static_cast<size_t>(i)] = mv::saved_integer(values, i);
        }
      }
    }
    load_ms.push_back(ms_since(start));
  }
  std::filesystem::remove_all(folder);

  const double save = median(save_ms), compress = median(zlib_compress_ms);
  const double load = median(load_ms), uncompress_ = median(zlib_uncompress_ms);
  std::printf("save data: %d slots of 320 x 240 pixels and %d arrays of 1000 integers, %.1f MB plain, "
              "%.1f MB file; medians of %d rounds\n",
              kImages, kArrays, static_cast<double>(plain_bytes) / 1e6,
              static_cast<double>(bytes.size()) / 1e6, kRounds);
  // The ratio is the save code's time over zlib's: 130 ms against 100 ms prints 1.30, just at the
  // goal. A missed goal is only printed; the exit code stays 0.
  std::printf("  save (encode, compress, build the file) %8.2f ms   zlib compress level 1 %8.2f ms   "
              "ratio %.2f (goal 1.30 or less)\n",
              save, compress, save / compress);
  std::printf("  load (read, inflate, check, copy)       %8.2f ms   zlib uncompress       %8.2f ms   "
              "ratio %.2f (goal 1.30 or less)\n",
              load, uncompress_, load / uncompress_);
  std::printf("  write to disk with fsync (not in the ratio) %8.2f ms\n", median(write_ms));
  return 0;
}
