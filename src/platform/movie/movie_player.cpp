/*
 * One thread decodes the movie into two bounded queues, and the thread that calls advance empties
 * them: pictures due by the clock end up in shown_, sound goes into a looping ring buffer. mutex_
 * guards the queues and the flags beside them, and changed_ wakes either side when room, data or
 * an end state appears. written_ and consumed_ are running byte totals kept by the calling thread
 * alone; their remainder by the ring's size gives a place in the ring. start must come before
 * advance, which does nothing until then.
 */
#include "platform/movie/movie_player.h"

#include <algorithm>
#include <vector>

namespace mv::platform {

namespace {

constexpr size_t kVideoQueue = 4;
constexpr uint32_t kAudioQueueMs = 4000;  // sound decoded ahead while pictures lag behind
constexpr double kLeadMs = 200;           // sound written ahead of the clock
constexpr uint32_t kRingMs = 1000;
constexpr double kSilenceAheadMs = 50;  // keeps a late frame from replaying old sound
constexpr uint32_t kFrameBytes = 4;     // 16-bit stereo

}  // namespace

MoviePlayer::MoviePlayer(std::unique_ptr<MovieDecoder> decoder, AudioDevice* audio, uint32_t rate)
    : decoder_(std::move(decoder)), rate_(rate) {
  if (audio != nullptr && decoder_->has_audio()) {
    const PcmFormat format{2, rate_, 16, static_cast<uint16_t>(kFrameBytes)};
    // At 48000 Hz this asks for 192000 bytes, one second of sound.
    sound_ = audio->create_buffer(format, rate_ * kFrameBytes * kRingMs / 1000);
    ring_bytes_ = sound_ ? sound_->size() : 0;
  }
  // Started in the body, once every member has its initial value, since decode_loop uses them at
  // once.
  thread_ = std::thread([this] { decode_loop(); });
}

std::unique_ptr<MoviePlayer> MoviePlayer::open(const std::string& path, const MovieOutput& out,
                                               AudioDevice* audio, std::string& error) {
  MovieOutput o = out;
  if (audio != nullptr) {
    // The decoder resamples to the mixer's rate, so bytes in the ring convert to movie time
    // through rate_ alone.
    o.audio_rate = audio->mixer().output_rate();
  }
  auto decoder = MovieDecoder::open_file(path, o, error);
  if (!decoder) {
    return nullptr;
  }
  return std::unique_ptr<MoviePlayer>(new MoviePlayer(std::move(decoder), audio, o.audio_rate));
}

MoviePlayer::~MoviePlayer() {
  {
    // Set under the lock so that the decode thread cannot test quit_, miss the notification and
    // then sleep through the join.
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
  if (sound_) {
    sound_->stop();
  }
}

void MoviePlayer::decode_loop() {
  const size_t audio_cap = static_cast<size_t>(rate_) * kAudioQueueMs / 1000;
  MovieChunk chunk;
  for (;;) {
    // Decoded outside the lock, so the other thread can take frames meanwhile.
    const bool more = decoder_->next(chunk);
    std::unique_lock<std::mutex> lock(mutex_);
    if (quit_) {
      return;
    }
    if (!more) {
      finished_ = true;
      changed_.notify_all();
      return;
    }
    const bool video = chunk.kind == MovieChunk::Kind::Video;
    waiting_kind_ = chunk.kind;
    // Sound above its limit is held back only while a picture is queued. With none queued the next
    // picture may lie behind more sound in the file, and pop_due_frames may be waiting for it.
    auto full = [&] {
      return video ? video_.size() >= kVideoQueue
                   : audio_frames_queued_ >= audio_cap && !video_.empty();
    };
    while (!quit_ && full()) {
      waiting_ = true;
      // Wakes a fill_sound that waits for more sound, so that it sees through decoder_stuck that
      // none will come.
      changed_.notify_all();
      changed_.wait(lock);
    }
    waiting_ = false;
    if (quit_) {
      return;
    }
    if (video) {
      video_.push_back(std::move(chunk));
    } else {
      audio_frames_queued_ += chunk.samples.size() / 2;
      audio_.push_back(std::move(chunk));
    }
    chunk = MovieChunk{};
    changed_.notify_all();
  }
}

// True only while the decoder really cannot go on: its flag alone may be stale once room was made.
bool MoviePlayer::decoder_stuck() const {
  if (!waiting_) {
    return false;
  }
  // The same limits as `full` in decode_loop, tested against the queues as they are now; the two
  // must change together.
  const size_t audio_cap = static_cast<size_t>(rate_) * kAudioQueueMs / 1000;
  return waiting_kind_ == MovieChunk::Kind::Video
             ? video_.size() >= kVideoQueue
             : audio_frames_queued_ >= audio_cap && !video_.empty();
}

void MoviePlayer::start(uint32_t now_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  start_ms_ = now_ms;
  started_ = true;
  // fill_sound locks mutex_ itself, and a std::mutex cannot be locked twice by one thread.
  lock.unlock();
  // Puts the first 200 ms in the ring before it plays: 9600 frames or 38400 bytes at 48000 Hz.
  fill_sound(0);
  if (sound_) {
    sound_->play_looping();
  }
}

void MoviePlayer::set_volume(int32_t hundredths_db) {
  if (sound_) {
    sound_->set_volume(std::clamp(hundredths_db, kVolumeSilent, 0));
  }
}

// Takes every frame due by `t`, waiting for the decoder until one lies beyond `t` or the movie
// has no more: what is shown depends on the clock alone, never on how fast the thread ran.
void MoviePlayer::pop_due_frames(double t) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Late frames are passed over: with frames at 0, 40 and 80 ms and `t` at 85, the one at 80
    // stays in shown_ and the count rises by 3.
    while (!video_.empty() && video_.front().time_ms <= t) {
      shown_ = std::move(video_.front());
      video_.pop_front();
      video_end_ms_ = shown_.time_ms + shown_.duration_ms;
      shown_count_++;
      changed_.notify_all();
    }
    if (!video_.empty() || finished_ || !decoder_->has_video()) {
      return;
    }
    // This wait ends because an empty video_ makes `full` false for both kinds, so the decoder
    // keeps going.
    changed_.wait(lock);
  }
}

void MoviePlayer::write_ring(const int16_t* samples, uint32_t frames) {
  const uint32_t bytes = frames * kFrameBytes;
  const auto offset = static_cast<uint32_t>(written_ % ring_bytes_);
  // Splits a block at the ring's end: 4000 bytes at offset 190000 of 192000 go as 2000 there and
  // 2000 at the start. A block must not exceed the ring.
  const uint32_t first = std::min(bytes, ring_bytes_ - offset);
  const auto* data = reinterpret_cast<const uint8_t*>(samples);
  sound_->write(offset, data, first);
  if (first < bytes) {
    sound_->write(0, data + first, bytes - first);
  }
  written_ += bytes;
}

// Writes the sound due up to `t` + the lead into the ring (or drops it without a device), after
// waiting until the decoder has it, has finished or cannot go on.
void MoviePlayer::fill_sound(double t) {
  if (!decoder_->has_audio()) {
    return;
  }
  const double until_ms = t + kLeadMs;
  auto until_bytes = static_cast<uint64_t>(until_ms * rate_ / 1000.0) * kFrameBytes;
  if (sound_) {
    uint32_t play = 0;
    uint32_t write = 0;
    if (sound_->cursors(play, write)) {
      // Bytes played since the last call, across the wrap: from 191000 to 1000 in a ring of 192000
      // is 2000. Holds while less than a whole ring plays between calls.
      consumed_ += (play + ring_bytes_ - last_play_) % ring_bytes_;
      last_play_ = play;
    }
    written_ = std::max(written_, consumed_);  // a late frame: the gap was heard as silence
    // An eighth of the ring stays free, so new sound never runs into what is still to be played.
    until_bytes = std::min(until_bytes, consumed_ + ring_bytes_ - ring_bytes_ / 8);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // audio_frames_queued_ counts the front chunk whole until it is popped, so the part already
  // written is taken off.
  auto queued_bytes = [&] { return written_ + (audio_frames_queued_ - front_offset_) * kFrameBytes; };
  while (!finished_ && !decoder_stuck() && queued_bytes() < until_bytes) {
    changed_.wait(lock);
  }
  while (written_ < until_bytes && !audio_.empty()) {
    const MovieChunk& c = audio_.front();
    const size_t frames_left = c.samples.size() / 2 - front_offset_;
    const auto n = static_cast<uint32_t>(
        std::min<uint64_t>(frames_left, (until_bytes - written_) / kFrameBytes));
    if (n == 0) {
      break;
    }
    if (sound_) {
      write_ring(c.samples.data() + front_offset_ * 2, n);
    } else {
      // Counts on without a device too, because advance dates the end of the sound by written_.
      written_ += static_cast<uint64_t>(n) * kFrameBytes;
    }
    front_offset_ += n;
    if (front_offset_ == c.samples.size() / 2) {
      audio_frames_queued_ -= front_offset_;
      front_offset_ = 0;
      audio_.pop_front();
    }
  }
  changed_.notify_all();
  if (sound_) {
    const auto silence_frames = static_cast<uint32_t>(std::min<uint64_t>(
        static_cast<uint64_t>(kSilenceAheadMs * rate_ / 1000.0),
        (consumed_ + ring_bytes_ - written_) / kFrameBytes));
    const std::vector<int16_t> zeros(static_cast<size_t>(silence_frames) * 2, 0);
    const uint64_t keep = written_;
    if (silence_frames > 0) {
      write_ring(zeros.data(), silence_frames);
    }
    // The silence is not part of the movie's sound: with written_ put back, the next real samples
    // overwrite it.
    written_ = keep;
  }
}

bool MoviePlayer::advance(uint32_t now_ms) {
  if (!started_ || ended_) {
    return false;
  }
  // Unsigned subtraction survives the wrap of the millisecond clock: from 4294967290 to 10 is 16
  // ms.
  const double t = static_cast<uint32_t>(now_ms - start_ms_);
  const uint64_t before = shown_count_;
  // Pictures go first: taking them makes room in video_, which may be what the decoder needs to
  // reach the sound fill_sound waits for.
  pop_due_frames(t);
  fill_sound(t);
  const bool changed = shown_count_ != before;
  std::lock_guard<std::mutex> lock(mutex_);
  const double heard_ms = static_cast<double>(written_ / kFrameBytes) * 1000.0 / rate_;
  // Empty queues are not enough: the last picture stays for its duration, and sound written ahead
  // must have had time to play.
  if (finished_ && video_.empty() && audio_.empty() && t >= video_end_ms_ && t >= heard_ms) {
    ended_ = true;
    if (sound_) {
      sound_->stop();
    }
  }
  return changed;
}

}  // namespace mv::platform
