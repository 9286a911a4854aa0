// Decoding and converting a 1280 x 720 movie as the player does (pictures to BGRA at 1280 x 720,
// sound to 48 kHz 16-bit stereo), in frames per second, beside the `ffmpeg` program doing the
// same conversions to null output in the same run, both with the same number of decoding
// threads (the processors this process may use). Goal: ffmpeg's rate at most 1.2 times ours.
//   movie_bench [MOVIE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/movie/movie_decoder.h"
#include "platform/process.h"
#include "platform/processors.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;

// Seconds for one whole decode, and the pictures it gave; negative when the movie did not open.
double decode_once(const std::string& path, int threads, int& frames) {
  std::string error;
  const auto start = Clock::now();
  auto d = mv::platform::MovieDecoder::open_file(path, {1280, 720, 48000, threads}, error);
  if (!d) {
    std::fprintf(stderr, "movie_bench: %s: %s\n", path.c_str(), error.c_str());
    return -1;
  }
  mv::platform::MovieChunk chunk;
  frames = 0;
  while (d->next(chunk)) {
    frames += chunk.kind == mv::platform::MovieChunk::Kind::Video ? 1 : 0;
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double ffmpeg_once(const std::string& path, int threads) {
  const std::string n = std::to_string(threads);
  const std::vector<std::string> arguments = {
      "-nostdin", "-hide_banner", "-loglevel", "error", "-threads", n, "-i", path,
      "-sws_flags", "bilinear", "-pix_fmt", "bgra", "-s", "1280x720",
      "-ar", "48000", "-ac", "2", "-sample_fmt", "s16", "-f", "null", "-"};
  std::string error;
  const auto start = Clock::now();
  if (!mv::platform::run_process("ffmpeg", arguments, error)) {
    return -1;
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : MORVEL_BENCH_MOVIE;
  const int threads = mv::platform::available_processors();
  int frames = 0;
  double ours = 1e9;
  double theirs = 1e9;
  for (int i = 0; i < kRounds; i++) {
    const double t = decode_once(path, threads, frames);
    if (t < 0) return 1;
    ours = std::min(ours, t);
    const double f = ffmpeg_once(path, threads);
    theirs = f < 0 ? -1 : std::min(theirs, f);
  }
  const double our_fps = frames / ours;
  std::printf("movie decode and convert, 1280 x 720, %d decoding threads: %.1f frames/s (%d frames)\n",
              threads, our_fps, frames);
  if (theirs < 0) {
    std::printf("reference: the ffmpeg program did not run; no ratio\n");
    return 0;
  }
  const double their_fps = frames / theirs;
  std::printf("reference, ffmpeg to BGRA and 48 kHz, -f null: %.1f frames/s\n", their_fps);
  std::printf("ratio ffmpeg / ours: %.2f (goal at most 1.20)\n", their_fps / our_fps);
  return 0;
}
