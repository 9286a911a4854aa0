// One movie read and decoded through FFmpeg on the calling thread: video frames converted to the
// window picture's 32-bit blue-green-red format at the size they are shown, sound resampled to
// interleaved 16-bit stereo at the mixer's rate. The movie player runs it on its own thread; the
// fuzz target and the benchmark call it directly.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mv::platform {

// Larger streams are refused before anything is allocated for them, and larger shown sizes.
inline constexpr int kMovieMaxSide = 8192;
inline constexpr int kMovieMaxShownSide = 4096;

struct MovieOutput {
  int width = 0;  // the shown size; 0 x 0 decodes no pictures (their times still count)
  int height = 0;
  uint32_t audio_rate = 48000;
  int threads = 0;  // decoder threads; 0 lets FFmpeg choose
};

struct MovieChunk {
  enum class Kind : uint8_t { Video, Audio };
  Kind kind = Kind::Video;
  double time_ms = 0;      // presentation time from the start of the movie
  double duration_ms = 0;  // video: how long the frame stays
  std::vector<uint8_t> pixels;   // video: width x height x 4, stride width x 4
  std::vector<int16_t> samples;  // audio: interleaved left, right
};

class MovieDecoder {
 public:
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Null with the reason in `error` when the file is no movie FFmpeg reads, has neither a picture
  // nor a sound stream it can decode, or a picture larger than kMovieMaxSide either way.
  static std::unique_ptr<MovieDecoder> open_file(const std::string& path, const MovieOutput& out,
                                                 std::string& error);
  // The same from bytes in memory (kept by the caller while the decoder lives).
  static std::unique_ptr<MovieDecoder> open_memory(std::span<const uint8_t> bytes,
                                                   const MovieOutput& out, std::string& error);

  bool has_video() const;
  bool has_audio() const;
  int source_width() const;
  int source_height() const;

  // The next decoded frame or block of sound, reusing the chunk's storage; false at the end of
  // the movie (or of what a damaged file still gives).
  bool next(MovieChunk& chunk);

  struct State;

 private:
  explicit MovieDecoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace mv::platform
