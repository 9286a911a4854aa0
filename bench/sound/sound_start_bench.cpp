// Twenty sounds started by one frame's commands (SOUND_SET file=..., play=1, twenty times) on the
// real sound thread, against opening the same twenty files with the decoder alone (read, open,
// seek, first fill): what starting a sound costs beyond decoding is the wait for the thread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "platform/headless/headless.h"
#include "ratio_reporter.h"
#include "shell/script_start.h"
#include "sound/sound_game.h"
#include "sound/stream_decoder.h"
#include "support/test_engine.h"

namespace {

// Measures what twenty sound starts cost when they go through the whole engine and when only the
// decoder does the work. Both benchmarks take their WAV data from the same generator; the first
// hands it to a game whose script starts the sounds, the second writes it to disk and opens each
// file itself. After the run, main looks up both times by name and prints their difference per
// sound.
constexpr int kSounds = 20;

std::vector<std::pair<std::string, std::string>> files() {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 0; i < kSounds; ++i) {
    out.emplace_back("se/t" + std::to_string(i) + ".wav",
                     mv::sound::test::tone_wav(48000, [i](int f, int ch) {
                       // The step i + 3 gives each file a different waveform, and the remainder
                       // keeps samples below 9000: for i = 0, frame 10 and channel 1 the sample is
                       // 37.
                       return static_cast<int16_t>((f * (i + 3) + ch * 7) % 9000);
                     }));
  }
  return out;
}

std::string starts() {
  std::string body;
  for (int i = 0; i < kSounds; ++i) {
    const std::string n = std::to_string(i);
    // The names must match those made by files(), here without the .wav ending. The four
    // backslashes in the literal put two into the script text.
    body += "SOUND_SET path=\"s" + n + "\", file=\"se\\\\t" + n + "\", plays=1, play=1\n";
  }
  return body;
}

void BM_TwentySoundsStartedInOneFrame(benchmark::State& state) {
  const auto sounds = files();
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<mv::sound::test::SoundGame>(true);
    if (!game->start("", starts(), sounds)) {
      state.SkipWithError("the game did not start");
      return;
    }
    state.ResumeTiming();
    // The only timed call. Building the game before it and destroying it after it are kept out by
    // the paused timer.
    mv::run_command_passes(game->engine);
    state.PauseTiming();
    // Looks only for the last sound, s19, as a sign that the pass got through the script's
    // commands.
    if (game->object("S0/s" + std::to_string(kSounds - 1)) == nullptr) {
      state.SkipWithError("the sounds were not made");
      return;
    }
    game.reset();
    state.ResumeTiming();
  }
}

// The reference: the same files read from disk and opened, sought and filled once each.
void BM_TwentyFilesOpenedByTheDecoder(benchmark::State& state) {
  mv::test::TestEngine scratch;
  std::vector<std::string> paths;
  for (const auto& [name, bytes] : files()) {
    paths.push_back(scratch.write_file(name, bytes).string());
  }
  mv::platform::HeadlessClock clock(false, 0);
  mv::platform::HeadlessAudioDevice device(clock, "", false);
  for (auto _ : state) {
    for (const std::string& path : paths) {
      // Reading from disk is inside the timed loop on purpose, as it is part of what the reference
      // counts.
      std::ifstream in(path, std::ios::binary);
      mv::sound::SoundObject sound;
      sound.decoder = mv::sound::DecoderKind::Wav;
      sound.file_data = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
      sound.file_size = static_cast<uint32_t>(sound.file_data->size());
      if (mv::sound::open_stream(sound, &device) != 0 || mv::sound::seek_stream(sound, 0) != 0 ||
          mv::sound::fill_half(sound) != 0) {
        state.SkipWithError("the decoder refused a file");
        return;
      }
    }
  }
}

// The fixed count becomes part of the reported name, as "/iterations:10". Change it here and the
// lookup in main must change too, or the summary line disappears.
BENCHMARK(BM_TwentySoundsStartedInOneFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TwentyFilesOpenedByTheDecoder)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return mv::bench::run_with_summary(argc, argv, [](const mv::bench::RatioReporter::Times& t) {
    const auto started = t.find("BM_TwentySoundsStartedInOneFrame/iterations:10");
    const auto opened = t.find("BM_TwentyFilesOpenedByTheDecoder");
    // Either benchmark may be absent, for example when a command-line filter leaves it out; then
    // no summary is printed.
    if (started == t.end() || opened == t.end()) {
      return;
    }
    // Both benchmarks are registered in milliseconds, which the text relies on. With 5 ms started
    // and 3 ms opened, the last figure is 2 / 20 = 0.10 ms a sound.
    std::printf("\n20 sounds started in one frame: %.2f ms; the decoder opening the 20 files "
                "alone: %.2f ms; %.2f ms a sound beyond decoding\n",
                started->second, opened->second, (started->second - opened->second) / kSounds);
  });
}
