// A movie playing: its decoder on a thread of its own filling a small queue of frames, shown
// against the clock the engine gives each frame (the virtual clock in headless runs, where the
// frames shown and the sound written depend on that clock alone), and its sound streamed into a
// buffer of the mixer. Stands where the DirectShow graph and the MCI device stand.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio_device.h"
#include "platform/movie/movie_decoder.h"

namespace mv::platform {

class MoviePlayer {
 public:
  // Opens the file and starts decoding (nothing is shown or heard before start). Null with the
  // reason when the decoder cannot open it. `audio` may be null: the movie then plays silent.
  static std::unique_ptr<MoviePlayer> open(const std::string& path, const MovieOutput& out,
                                           AudioDevice* audio, std::string& error);
  ~MoviePlayer();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  // The movie's time 0 is `now_ms`; its sound starts.
  void start(uint32_t now_ms);
  void set_volume(int32_t hundredths_db);  // kVolumeSilent..0
  // Brings picture and sound up to `now_ms`; true when the frame to show changed. Once a frame.
  bool advance(uint32_t now_ms);
  // The frame due at the last advance: MovieOutput's size, empty before the first one.
  const MovieChunk& frame() const { return shown_; }
  // Everything was shown and heard by the last advance.
  bool ended() const { return ended_; }

 private:
  MoviePlayer(std::unique_ptr<MovieDecoder> decoder, AudioDevice* audio, uint32_t rate);
  void decode_loop();
  bool decoder_stuck() const;  // under mutex_
  void pop_due_frames(double t);
  void fill_sound(double t);
  void write_ring(const int16_t* samples, uint32_t frames);

  std::unique_ptr<MovieDecoder> decoder_;
  uint32_t rate_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<MovieChunk> video_;
  std::deque<MovieChunk> audio_;
  size_t audio_frames_queued_ = 0;
  bool waiting_ = false;  // the decoder waits for room
  MovieChunk::Kind waiting_kind_ = MovieChunk::Kind::Video;
  bool finished_ = false;
  bool quit_ = false;
  std::thread thread_;

  MovieChunk shown_;
  uint64_t shown_count_ = 0;
  double video_end_ms_ = 0;
  bool started_ = false;
  bool ended_ = false;
  uint32_t start_ms_ = 0;

  std::unique_ptr<AudioBuffer> sound_;
  uint32_t ring_bytes_ = 0;
  uint32_t last_play_ = 0;
  uint64_t consumed_ = 0;  // bytes the mixer read
  uint64_t written_ = 0;   // bytes of the movie's sound written
  size_t front_offset_ = 0;  // frames of audio_.front() already written
};

}  // namespace mv::platform
