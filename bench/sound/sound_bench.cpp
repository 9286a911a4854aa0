// The mixer mixing 16 looping stereo sounds at different frequencies, pans and levels, against
// SDL_MixAudioFormat mixing 16 sounds without resampling; and the Ogg stream's fills against a
// bare ov_read loop on the same file. Both print seconds of audio per second of one core.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio_device.h"
#include "platform/headless/headless.h"
#include "sound/stream_decoder.h"
#include "vorbis_writer.h"

namespace {

// Compares two parts of the sound code with a library doing similar work. The mixing pair produces
// blocks of kPeriod stereo frames from generated tones, and the decoding pair reads one Ogg file
// encoded in memory. Each benchmark prepares its sources or devices before its timed loop where it
// can. All four report the counter audio_s_per_s, so each pair can be compared directly although
// their iterations do different amounts of work.
constexpr int kVoices = 16;
constexpr uint32_t kPeriod = 1024;
constexpr uint32_t kRate = 48000;

// Returns interleaved 16-bit stereo in the machine's byte order, 4 bytes a frame, with a sine on
// the left and a cosine on the right. Adding 1 to the seed keeps seed 0 from giving a constant
// signal.
std::vector<uint8_t> tone_bytes(uint32_t frames, int seed) {
  std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    s[2 * i] = static_cast<int16_t>(8000 * std::sin(i * 0.01 * (seed + 1)));
    s[2 * i + 1] = static_cast<int16_t>(8000 * std::cos(i * 0.013 * (seed + 1)));
  }
  std::vector<uint8_t> bytes(s.size() * 2);
  std::memcpy(bytes.data(), s.data(), bytes.size());
  return bytes;
}

void report_rate(benchmark::State& state, double frames_per_iteration) {
  // The library multiplies the value by the iteration count and divides by the time. One block is
  // 1024 / 48000, about 0.0213 s of audio, so 1000 blocks in one second report about 21.3.
  state.counters["audio_s_per_s"] = benchmark::Counter(
      frames_per_iteration / kRate, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MixerSixteenResampledVoices(benchmark::State& state) {
  mv::platform::AudioMixer mixer(kRate);
  const uint32_t rates[] = {22050, 44100, 32000, 48000, 11025, 24000, 37800, 44056};
  for (int v = 0; v < kVoices; ++v) {
    const uint32_t rate = rates[v % 8];
    // Twice the rate in frames is two seconds of sound at the voice's own rate. Playing it looped
    // keeps all 16 voices sounding however many blocks are mixed.
    const std::vector<uint8_t> bytes = tone_bytes(rate * 2, v);
    const int id = mixer.create_voice(mv::platform::PcmFormat{2, rate, 16, 4},
                                      static_cast<uint32_t>(bytes.size()));
    mixer.write(id, 0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    mixer.set_volume(id, -100 * v);
    mixer.set_pan(id, (v - 8) * 1000);
    mixer.set_frequency(id, rate + static_cast<uint32_t>(v) * 37);  // never exactly 1:1
    mixer.play(id, true);
  }
  std::vector<float> mixed(kPeriod * 2);
  std::vector<int16_t> out(kPeriod * 2);
  for (auto _ : state) {
    mixer.mix(mixed.data(), kPeriod);
    // The conversion to 16 bits is part of the timed work, since the SDL reference also ends with
    // 16-bit samples.
    mv::platform::float_to_s16(mixed.data(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  report_rate(state, kPeriod);
}

// The reference: SDL's own mixer, 16 sources already at the output rate, each at its volume.
void BM_SdlMixAudioFormatSixteenVoices(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> sources;
  for (int v = 0; v < kVoices; ++v) {
    sources.push_back(tone_bytes(kRate * 2, v));
  }
  std::vector<uint8_t> out(kPeriod * 4);
  size_t at = 0;
  for (auto _ : state) {
    // SDL_MixAudioFormat adds to what the buffer already holds, so without this the previous block
    // would stay in the mix.
    std::memset(out.data(), 0, out.size());
    for (int v = 0; v < kVoices; ++v) {
      SDL_MixAudioFormat(out.data(), sources[static_cast<size_t>(v)].data() + at, AUDIO_S16SYS,
                         static_cast<Uint32>(out.size()), SDL_MIX_MAXVOLUME - v * 4);
    }
    // All sources have the same length, so one offset serves them all. Each holds 384,000 bytes
    // and a block is 4096, so the offset stays below 379,904 and a whole block can always be read.
    // It also stays a multiple of 4, which keeps left and right in place.
    at = (at + out.size()) % (sources[0].size() - out.size());
    benchmark::DoNotOptimize(out.data());
  }
  report_rate(state, kPeriod);
}

const std::vector<uint8_t>& ogg_file() {
  // Encoded once on first use and then shared, so both Ogg benchmarks decode identical bytes.
  static const std::vector<uint8_t> file = [] {
    std::vector<mv::tone::Note> notes;
    for (int i = 0; i < 40; ++i) {
      notes.push_back({220.0 * std::pow(2.0, (i % 12) / 12.0), 250});
    }
    return mv::tone::encode_vorbis(mv::tone::render_notes(notes, 2, 44100, 0.4), 2, 44100, 0.4f);
  }();
  return file;
}

// The length of the file above: 40 notes of 250 ms. Change it together with the notes, or both
// reported rates will be wrong.
constexpr double kOggSeconds = 10.0;

void BM_OggStreamFills(benchmark::State& state) {
  mv::platform::HeadlessClock clock(false, 0);
  mv::platform::HeadlessAudioDevice device(clock, "", false);
  for (auto _ : state) {
    // A new object for each iteration makes every pass open the stream and decode from the
    // beginning.
    mv::sound::SoundObject sound;
    sound.decoder = mv::sound::DecoderKind::Ogg;
    sound.file_data = ogg_file();
    sound.loops_remaining = 1;
    if (mv::sound::open_stream(sound, &device) != 0 || mv::sound::seek_stream(sound, 0) != 0) {
      state.SkipWithError("open failed");
      return;
    }
    for (int second = 0; second < 10; ++second) {
      if (mv::sound::fill_half(sound) != 0) {
        state.SkipWithError("fill failed");
        return;
      }
      // Moves to the other half of the buffer for the next fill, switching between offset 0 and
      // the middle.
      sound.write_offset = sound.write_offset == 0 ? sound.buffer_size / 2 : 0;
    }
  }
  state.counters["audio_s_per_s"] =
      benchmark::Counter(kOggSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

struct MemoryFile {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

// The reference: one vorbisfile stream read start to end with ov_read.
void BM_BareOvRead(benchmark::State& state) {
  const ov_callbacks callbacks{
      [](void* to, size_t size, size_t count, void* src) -> size_t {
        auto* f = static_cast<MemoryFile*>(src);
        // Cuts the request to the bytes left. At the end it returns 0, which vorbisfile takes as
        // the end of the file.
        const size_t n = std::min(size * count, f->bytes->size() - f->at);
        std::memcpy(to, f->bytes->data() + f->at, n);
        f->at += n;
        return n;
      },
      [](void* src, ogg_int64_t offset, int whence) -> int {
        auto* f = static_cast<MemoryFile*>(src);
        const ogg_int64_t base = whence == SEEK_SET ? 0
                                 : whence == SEEK_END ? static_cast<ogg_int64_t>(f->bytes->size())
                                                      : static_cast<ogg_int64_t>(f->at);
        f->at = static_cast<size_t>(std::clamp<ogg_int64_t>(
            base + offset, 0, static_cast<ogg_int64_t>(f->bytes->size())));
        return 0;
      },
      nullptr, [](void* src) -> long { return static_cast<long>(static_cast<MemoryFile*>(src)->at); }};
  std::vector<char> buffer(4096);
  for (auto _ : state) {
    MemoryFile file{&ogg_file()};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
      state.SkipWithError("open failed");
      return;
    }
    int bitstream = 0;
    // ov_read returns the bytes decoded, 0 at the end and a negative value on an error, so either
    // of the last two stops the loop.
    while (ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &bitstream) > 0) {
    }
    ov_clear(&vf);
  }
  state.counters["audio_s_per_s"] =
      benchmark::Counter(kOggSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_MixerSixteenResampledVoices);
BENCHMARK(BM_SdlMixAudioFormatSixteenVoices);
BENCHMARK(BM_OggStreamFills)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOvRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
