/*
 * Mixes every playing voice into one interleaved stereo float stream. A voice is either a ring of
 * PCM bytes, read through the converter that pick_path stores in it, or a render callback that
 * delivers finished samples. mix clears the output and adds the voices one after another in blocks
 * of at most kBlock frames; ring samples reach it as integers on a 24-bit scale and become
 * full-scale floats together with the gains. Callers change voices under the same mutex mix holds,
 * and a change of frequency has to renew step, filter and converter together.
 */
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio_downmix.h"
#include "platform/audio_lowpass.h"

namespace mv::platform {

namespace {

constexpr uint32_t kBlock = 256;  // frames converted per step; the scratch lives on the stack
constexpr uint32_t kMinFrequency = 100;
constexpr uint32_t kMaxFrequency = 200000;
constexpr uint64_t kOneFrame = uint64_t{1} << 32;

// Hundredths of a decibel to an amplitude factor: -2000 gives 10^-1 = 0.1. The floor returns an
// exact zero instead of the 0.00001 the formula would yield, and positive input is held to 0, so
// nothing is amplified.
float attenuation_gain(int32_t hundredths_db) {
  if (hundredths_db <= kVolumeSilent) {
    return 0.0f;
  }
  return static_cast<float>(std::pow(10.0, std::min(hundredths_db, 0) / 2000.0));
}

// Samples on one 24-bit scale, so interpolation stays in integers whatever the depth.
template <int Bits>
int32_t read_sample(const uint8_t* p) {
  if constexpr (Bits == 8) {
    // Unsigned bytes have their silence at 128: 128 becomes 0, 0 becomes -8388608 and 255 becomes
    // 8323072.
    return (static_cast<int32_t>(p[0]) - 128) * 65536;
  } else if constexpr (Bits == 16) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v * 256;
  } else if constexpr (Bits == 24) {
    // The three bytes go to the top of the word so that shifting back down by 8 extends the sign:
    // FF FF FF becomes FFFFFF00 and then -1.
    const uint32_t u = static_cast<uint32_t>(p[0] << 8) | static_cast<uint32_t>(p[1] << 16) |
                       (static_cast<uint32_t>(p[2]) << 24);
    return static_cast<int32_t>(u) >> 8;
  } else {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v >> 8;
  }
}

int32_t read_float(const uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  if (!(v == v)) {
    return 0;  // NaN
  }
  return static_cast<int32_t>(std::lrint(std::clamp(v, -2.0f, 2.0f) * 8388608.0f));
}

constexpr float kSampleScale = 1.0f / 8388608.0f;

// a + (b - a) x t, t a 16-bit fraction.
inline int32_t lerp(int32_t a, int32_t b, uint32_t t) {
  // The product needs 64 bits, as a difference of up to 2^24 times a 16-bit fraction overflows 32.
  // With a = 0, b = 256 and t = 32768 the result is 128.
  return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * t) >> 16);
}

}  // namespace

struct AudioMixer::Voice {
  PcmFormat format;
  std::vector<uint8_t> data;
  uint32_t frames = 0;
  uint64_t position = 0;  // 32.32 fixed-point frame index into the ring
  uint64_t step = 0;      // source frames per output frame, 32.32
  uint32_t frequency = 0;
  bool playing = false;
  bool looping = false;
  int32_t volume = 0;
  int32_t pan = 0;
  float gain_left = 1.0f;
  float gain_right = 1.0f;
  uint64_t consumed = 0;  // source frames since play started, 32.32, saturating
  // Converts and interpolates up to kBlock frames; returns how many (fewer when a one-shot ends).
  uint32_t (*convert)(Voice& v, int32_t* left, int32_t* right, uint32_t frames) = nullptr;
  // The slower paths: one source frame as stereo (downmixed), and the filter when the step is
  // above one frame.
  int32_t (*read)(const uint8_t* p) = nullptr;
  DownmixWeights weights;
  LowPass lowpass;
  RenderFn render = nullptr;
  void* render_context = nullptr;
};

namespace {

using Voice = AudioMixer::Voice;

// The frames of one block that need no wrap check: both interpolation points lie inside the
// ring. Precondition of the loop below, so it runs without branches.
template <int Bits, bool Stereo>
void convert_inside(const Voice& v, uint64_t pos, int32_t* left, int32_t* right, uint32_t count) {
  constexpr uint32_t kSampleBytes = Bits / 8;
  const uint8_t* base = v.data.data();
  const size_t align = v.format.block_align;
  const uint64_t step = v.step;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* a = base + static_cast<size_t>(pos >> 32) * align;
    const uint32_t t = static_cast<uint32_t>(pos) >> 16;
    left[i] = lerp(read_sample<Bits>(a), read_sample<Bits>(a + align), t);
    if constexpr (Stereo) {
      right[i] = lerp(read_sample<Bits>(a + kSampleBytes), read_sample<Bits>(a + align + kSampleBytes), t);
    } else {
      right[i] = left[i];
    }
    pos += step;
  }
}

// Linear interpolation for mono and stereo integer rings at steps of up to one frame. Positions
// before the last frame go to convert_inside in one run; only the last frame, whose neighbour
// depends on looping, is worked out here. The position is written back on leaving, so the next
// call goes on from there.
template <int Bits, bool Stereo>
uint32_t convert_block(Voice& v, int32_t* left, int32_t* right, uint32_t count) {
  constexpr uint32_t kSampleBytes = Bits / 8;
  const uint8_t* base = v.data.data();
  const uint32_t align = v.format.block_align;
  const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
  // A ring has at least one frame, so this cannot go below zero; with exactly one, last is 0 and
  // every output frame takes the path at the bottom.
  const uint64_t last = static_cast<uint64_t>(v.frames - 1) << 32;
  uint64_t pos = v.position;
  uint32_t i = 0;
  while (i < count) {
    // A step of more than one frame can pass the end of the ring in the run below.
    if (pos >= end) {
      if (!v.looping) {
        v.playing = false;
        v.position = 0;
        return i;
      }
      pos %= end;
    }
    if (pos < last) {
      // Rounded up to count each position still below the last frame: with four frames, pos 0 and
      // a step of half a frame, room is 6, for positions 0 to 2.5, and the loop goes on at 3.
      const uint64_t room = (last - pos + v.step - 1) / v.step;  // frames before the last one
      const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(room, count - i));
      convert_inside<Bits, Stereo>(v, pos, left + i, right + i, n);
      pos += v.step * n;
      i += n;
      continue;
    }
    // The last frame interpolates towards the first (looping) or holds (one-shot).
    const uint32_t at = static_cast<uint32_t>(pos >> 32);
    const uint32_t next = at + 1 == v.frames ? (v.looping ? 0 : at) : at + 1;
    const uint32_t t = static_cast<uint32_t>(pos) >> 16;
    const uint8_t* a = base + static_cast<size_t>(at) * align;
    const uint8_t* b = base + static_cast<size_t>(next) * align;
    left[i] = lerp(read_sample<Bits>(a), read_sample<Bits>(b), t);
    if constexpr (Stereo) {
      right[i] = lerp(read_sample<Bits>(a + kSampleBytes), read_sample<Bits>(b + kSampleBytes), t);
    } else {
      right[i] = left[i];
    }
    ++i;
    pos += v.step;
  }
  // A one-shot that used up its ring in this block is stopped now, so playing turns false without
  // waiting for another call.
  if (pos >= end && !v.looping) {
    v.playing = false;
    v.position = 0;
    return i;
  }
  v.position = pos % end;
  return i;
}

// The frame at `p` mixed down to stereo by the voice's weights.
void downmix_frame(const Voice& v, const uint8_t* p, float& left, float& right) {
  const size_t bytes = v.format.bits_per_sample / 8;
  left = right = 0;
  for (size_t c = 0; c < v.format.channels; ++c) {
    const auto sample = static_cast<float>(v.read(p + c * bytes));
    left += sample * v.weights.left[c];
    right += sample * v.weights.right[c];
  }
}

// One source frame mixed down to stereo; silence outside a one-shot ring.
void read_frame(const Voice& v, int64_t frame, float& left, float& right) {
  if (frame < 0 || frame >= v.frames) {
    if (!v.looping) {
      left = right = 0;
      return;
    }
    frame %= v.frames;
    // The remainder keeps the sign of the dividend: frame -1 in a ring of 4 gives -1 and becomes
    // 3.
    if (frame < 0) {
      frame += v.frames;
    }
  }
  downmix_frame(v, v.data.data() + static_cast<size_t>(frame) * v.format.block_align, left, right);
}

// At the end of the ring a looping voice goes round and a one-shot stops (false).
bool wrap_position(Voice& v, uint64_t end) {
  if (v.position < end) {
    return true;
  }
  if (!v.looping) {
    v.playing = false;
    v.position = 0;
    return false;
  }
  v.position %= end;
  return true;
}

// Linear interpolation for any layout: more channels, or float samples.
uint32_t convert_linear(Voice& v, int32_t* left, int32_t* right, uint32_t count) {
  const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
  for (uint32_t i = 0; i < count; ++i) {
    if (!wrap_position(v, end)) {
      return i;
    }
    const auto at = static_cast<int64_t>(v.position >> 32);
    const bool last = at + 1 == v.frames;
    const float t = static_cast<float>(static_cast<uint32_t>(v.position)) / 4294967296.0f;
    float l0, r0, l1, r1;
    read_frame(v, at, l0, r0);
    // read_frame gives silence beyond a one-shot's end, so the last frame is paired with itself
    // and held; a looping voice passes at + 1 and is wrapped to frame 0.
    read_frame(v, last && !v.looping ? at : at + 1, l1, r1);
    left[i] = static_cast<int32_t>(std::lrint(l0 + (l1 - l0) * t));
    right[i] = static_cast<int32_t>(std::lrint(r0 + (r1 - r0) * t));
    v.position += v.step;
  }
  return count;
}

// One frame read in place: plain mono and stereo integer layouts directly (Bits > 0), every
// other layout through the downmix.
template <int Bits, bool Stereo>
inline void frame_at(const Voice& v, const uint8_t* p, float& l, float& r) {
  if constexpr (Bits == 0) {
    downmix_frame(v, p, l, r);
  } else if constexpr (Stereo) {
    l = static_cast<float>(read_sample<Bits>(p));
    r = static_cast<float>(read_sample<Bits>(p + Bits / 8));
  } else {
    l = r = static_cast<float>(read_sample<Bits>(p));
  }
}

// Played faster than the output rate: the low-pass filter around each position, so nothing above
// the output's Nyquist frequency folds back. Frames from before the play started are silence.
template <int Bits, bool Stereo>
uint32_t convert_filtered(Voice& v, int32_t* left, int32_t* right, uint32_t count) {
  const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
  const auto reach = static_cast<int64_t>(v.lowpass.reach);
  const size_t align = v.format.block_align;
  // A local count, advanced per output frame so the filter's history grows within the block. mix
  // adds the same amount to v.consumed after the call, so storing it here would count the block
  // twice.
  uint64_t consumed = v.consumed;
  for (uint32_t i = 0; i < count; ++i) {
    if (!wrap_position(v, end)) {
      return i;
    }
    const auto at = static_cast<int64_t>(v.position >> 32);
    const float* weights = v.lowpass.row(static_cast<uint32_t>(v.position));
    // Taps behind the position are limited to frames already played; otherwise a looping voice
    // would begin with the end of its ring mixed in.
    const int64_t history = std::min<int64_t>(reach - 1, static_cast<int64_t>(consumed >> 32));
    // Every tap inside the ring: read in place, no wrap to work out.
    const bool inside = at - history >= 0 && at + reach < static_cast<int64_t>(v.frames);
    float sum_left = 0;
    float sum_right = 0;
    // Frames from before the play started are silence.
    for (int64_t k = -history; k <= reach; ++k) {
      // k is at least 1 - reach, so a row is indexed from 0 to 2 x reach - 1: with a reach of 4, k
      // = -3 takes index 0 and k = 4 takes index 7.
      const float w = weights[k + reach - 1];
      float l, r;
      if (inside) {
        frame_at<Bits, Stereo>(v, v.data.data() + static_cast<size_t>(at + k) * align, l, r);
      } else {
        read_frame(v, at + k, l, r);
      }
      sum_left += w * l;
      sum_right += w * r;
    }
    left[i] = static_cast<int32_t>(std::lrint(sum_left));
    right[i] = static_cast<int32_t>(std::lrint(sum_right));
    v.position += v.step;
    consumed = std::min(consumed + v.step, uint64_t{1} << 62);
  }
  return count;
}

// Adds a rendered voice block by block. The callback's samples are already at the output rate and
// at full scale 1.0, so neither a converter nor kSampleScale comes in, unlike the ring voices in
// mix.
void mix_source(Voice& v, float* out, uint32_t frames) {
  float block[2 * kBlock];
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = std::min(kBlock, frames - done);
    v.render(v.render_context, block, n);
    for (uint32_t i = 0; i < n; ++i) {
      out[2 * (done + i)] += block[2 * i] * v.gain_left;
      out[2 * (done + i) + 1] += block[2 * i + 1] * v.gain_right;
    }
    done += n;
  }
}

bool fast_layout(const PcmFormat& f) { return f.channels <= 2 && !f.floating; }

using Convert = uint32_t (*)(Voice& v, int32_t* left, int32_t* right, uint32_t frames);

// The converter for a mono or stereo integer layout: `Filtered` for steps above one frame.
template <bool Filtered, int Bits>
Convert converter(bool stereo) {
  if constexpr (Filtered) {
    return stereo ? convert_filtered<Bits, true> : convert_filtered<Bits, false>;
  } else {
    return stereo ? convert_block<Bits, true> : convert_block<Bits, false>;
  }
}

template <bool Filtered>
Convert converter_for(const PcmFormat& f) {
  const bool stereo = f.channels == 2;
  switch (f.bits_per_sample) {
    case 8: return converter<Filtered, 8>(stereo);
    case 16: return converter<Filtered, 16>(stereo);
    case 24: return converter<Filtered, 24>(stereo);
    default: return converter<Filtered, 32>(stereo);
  }
}

void pick_path(Voice& v) {
  // A step of exactly one frame counts as unfiltered. lowpass_for makes the same comparison, so
  // convert_filtered is chosen only when a filter was made for it.
  const bool filtered = v.step > kOneFrame;
  if (!fast_layout(v.format)) {
    v.convert = filtered ? convert_filtered<0, false> : convert_linear;
  } else {
    v.convert = filtered ? converter_for<true>(v.format) : converter_for<false>(v.format);
  }
}

uint64_t step_for(uint32_t frequency, uint32_t output_rate) {
  // Rounded up, so a whole number of source frames is reached exactly when its time has passed.
  return ((static_cast<uint64_t>(frequency) << 32) + output_rate - 1) / output_rate;
}

// The step, the path and the filter for the voice's frequency; the filter is made before the
// lock is taken.
void update_step(Voice& v, uint32_t output_rate, LowPass&& lowpass) {
  v.step = step_for(v.frequency, output_rate);
  v.lowpass = std::move(lowpass);
  // Runs last, because the choice of converter reads the step stored above.
  pick_path(v);
}

LowPass lowpass_for(uint32_t frequency, uint32_t output_rate) {
  const uint64_t step = step_for(frequency, output_rate);
  return step > kOneFrame ? make_lowpass(static_cast<double>(frequency) / output_rate) : LowPass{};
}

void update_gains(Voice& v) {
  const float volume = attenuation_gain(v.volume);
  // Pan only takes away from the far side: 2000 leaves the right channel alone and multiplies the
  // left by 0.1.
  v.gain_left = volume * (v.pan > 0 ? attenuation_gain(-v.pan) : 1.0f);
  v.gain_right = volume * (v.pan < 0 ? attenuation_gain(v.pan) : 1.0f);
}

}  // namespace

// The rest of the mixer builds on this check: a block_align above zero to divide by, and a depth
// that the converter switches know. Stereo at 16 bits, for example, must have a block_align of 4.
bool mixable_format(const PcmFormat& f) {
  const bool bits_ok = f.floating ? f.bits_per_sample == 32
                                  : (f.bits_per_sample == 8 || f.bits_per_sample == 16 ||
                                     f.bits_per_sample == 24 || f.bits_per_sample == 32);
  return bits_ok && f.channels >= 1 && f.channels <= 8 && f.sample_rate >= kMinFrequency &&
         f.sample_rate <= 384000 && f.block_align == f.channels * (f.bits_per_sample / 8);
}

// step_for divides by the output rate, so zero is replaced here once and for all.
AudioMixer::AudioMixer(uint32_t output_rate) : output_rate_(output_rate == 0 ? 48000 : output_rate) {}
AudioMixer::~AudioMixer() = default;

// Null for an id out of range and for a slot emptied by destroy_voice. The caller must hold the
// mutex, and go on holding it while it uses the pointer, since another thread could free the
// voice.
AudioMixer::Voice* AudioMixer::find(int voice) const {
  if (voice < 0 || static_cast<size_t>(voice) >= voices_.size()) {
    return nullptr;
  }
  return voices_[static_cast<size_t>(voice)].get();
}

int AudioMixer::create_voice(const PcmFormat& format, uint32_t bytes) {
  if (!mixable_format(format) || bytes < format.block_align) {
    return -1;
  }
  auto v = std::make_unique<Voice>();
  v->format = format;
  v->frames = bytes / format.block_align;
  // Only whole frames are kept: 10 bytes at a block_align of 4 make 2 frames and a ring of 8
  // bytes. Silence is 128 for unsigned 8-bit samples and zero for the others.
  v->data.assign(static_cast<size_t>(v->frames) * format.block_align,
                 format.bits_per_sample == 8 ? 128 : 0);
  v->frequency = format.sample_rate;
  v->weights = downmix_weights(format.channels, format.channel_mask);
  switch (format.bits_per_sample) {
    case 8: v->read = read_sample<8>; break;
    case 16: v->read = read_sample<16>; break;
    case 24: v->read = read_sample<24>; break;
    default: v->read = format.floating ? read_float : read_sample<32>; break;
  }
  update_step(*v, output_rate_, lowpass_for(v->frequency, output_rate_));
  update_gains(*v);
  return add_voice(std::move(v));
}

// Such a voice has no ring: its data is empty, its step 0 and its converter null. So mix,
// set_frequency and cursors each test render before they touch those fields, and write fails on
// the empty data.
int AudioMixer::create_source(RenderFn render, void* context) {
  if (render == nullptr) {
    return -1;
  }
  auto v = std::make_unique<Voice>();
  v->render = render;
  v->render_context = context;
  update_gains(*v);
  return add_voice(std::move(v));
}

int AudioMixer::add_voice(std::unique_ptr<Voice> v) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i]) {
      voices_[i] = std::move(v);
      return static_cast<int>(i);
    }
  }
  voices_.push_back(std::move(v));
  return static_cast<int>(voices_.size() - 1);
}

void AudioMixer::destroy_voice(int voice) {
  std::unique_ptr<Voice> gone;  // freed outside the lock
  std::lock_guard<std::mutex> lock(mutex_);
  if (find(voice) != nullptr) {
    // The slot stays in the vector as null, so the ids of the other voices do not move and
    // add_voice can fill it again.
    gone = std::move(voices_[static_cast<size_t>(voice)]);
  }
}

bool AudioMixer::write(int voice, uint32_t offset, const uint8_t* data, uint32_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = find(voice);
  if (v == nullptr || offset >= v->data.size() || bytes > v->data.size()) {
    return false;
  }
  // The part up to the end of the ring; the rest goes to its start. In a ring of 100 bytes, 50
  // bytes at offset 80 are split into 20 and 30.
  const uint32_t first = std::min<uint32_t>(bytes, static_cast<uint32_t>(v->data.size()) - offset);
  std::memcpy(v->data.data() + offset, data, first);
  std::memcpy(v->data.data(), data + first, bytes - first);
  return true;
}

void AudioMixer::play(int voice, bool looping) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = find(voice)) {
    // A fresh start forgets the filter's history but not the position, so a stopped voice goes on
    // where it was. On a voice that is already playing, only the looping flag changes, and the
    // history must stay or the sound would jump.
    if (!v->playing) {
      v->consumed = 0;
    }
    v->playing = true;
    v->looping = looping;
  }
}

void AudioMixer::stop(int voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = find(voice)) {
    v->playing = false;
  }
}

void AudioMixer::set_volume(int voice, int32_t hundredths_db) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = find(voice)) {
    v->volume = std::clamp(hundredths_db, kVolumeSilent, 0);
    update_gains(*v);
  }
}

void AudioMixer::set_pan(int voice, int32_t pan) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = find(voice)) {
    v->pan = std::clamp(pan, kPanLeft, kPanRight);
    update_gains(*v);
  }
}

void AudioMixer::set_frequency(int voice, uint32_t hz) {
  const uint32_t frequency = std::clamp(hz, kMinFrequency, kMaxFrequency);
  // Made before the lock is taken, so the audio callback does not wait for the filter's
  // computation; the price is a filter made in vain when the id turns out to be unusable.
  LowPass lowpass = lowpass_for(frequency, output_rate_);
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = find(voice);
  if (v != nullptr && v->render == nullptr) {
    v->frequency = frequency;
    update_step(*v, output_rate_, std::move(lowpass));
  }
}

bool AudioMixer::cursors(int voice, uint32_t& play, uint32_t& write) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = find(voice);
  if (v == nullptr || v->render != nullptr) {
    return false;
  }
  const uint32_t frame = static_cast<uint32_t>(v->position >> 32);
  const bool filtered = v->step > kOneFrame;
  const uint64_t behind =
      filtered ? std::min<uint64_t>(v->lowpass.reach - 1, v->consumed >> 32) : 0;
  play = frame * v->format.block_align;
  // Steps back from the play frame around the ring: frame 2 of 8 with 3 frames behind gives (2 + 8
  // - 3) % 8 = 7. Reducing behind first keeps the subtraction from going below zero when the
  // filter reaches further than the ring is long.
  write = static_cast<uint32_t>((frame + v->frames - behind % v->frames) % v->frames) *
          v->format.block_align;
  return true;
}

bool AudioMixer::playing(int voice) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = find(voice);
  return v != nullptr && v->playing;
}

uint32_t AudioMixer::buffer_bytes(int voice) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = find(voice);
  return v == nullptr ? 0 : static_cast<uint32_t>(v->data.size());
}

void AudioMixer::mix(float* out, uint32_t frames) {
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  int32_t left[kBlock];
  int32_t right[kBlock];
  for (const std::unique_ptr<Voice>& slot : voices_) {
    Voice* v = slot.get();
    if (v == nullptr || !v->playing) {
      continue;
    }
    if (v->render != nullptr) {
      mix_source(*v, out, frames);
      continue;
    }
    const float gl = v->gain_left * kSampleScale;
    const float gr = v->gain_right * kSampleScale;
    float* dst = out;
    uint32_t left_to_mix = frames;
    // A converter returns fewer frames than asked only when a one-shot ends, and it clears playing
    // then, which ends this loop; the rest of the period gets nothing from this voice.
    while (left_to_mix > 0 && v->playing) {
      const uint32_t n = v->convert(*v, left, right, std::min(left_to_mix, kBlock));
      for (uint32_t i = 0; i < n; ++i) {
        dst[2 * i] += static_cast<float>(left[i]) * gl;
        dst[2 * i + 1] += static_cast<float>(right[i]) * gr;
      }
      dst += 2 * n;
      left_to_mix -= n;
      // Added after the conversion, because convert_filtered starts from the count as it stood
      // before the block. The cap keeps a voice that loops for very long from overflowing.
      v->consumed = std::min(v->consumed + uint64_t{n} * v->step, uint64_t{1} << 62);
    }
  }
}

}  // namespace mv::platform
