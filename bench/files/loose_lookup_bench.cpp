// Looking up a packed picture while the game folder holds a loose `cg` folder of 5000 files (the
// loose-file lookup runs first and misses), against one file-status call, the least any lookup
// on disk costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "files/file_lookup.h"
#include "files/pack_index.h"
#include "files/pack_writer.h"
#include "ratio_reporter.h"
#include "support/test_engine.h"

namespace {

constexpr int kLooseFiles = 5000;

mv::test::TestEngine& game() {
  static std::unique_ptr<mv::test::TestEngine> t = [] {
    auto engine = std::make_unique<mv::test::TestEngine>();
    for (int i = 0; i < kLooseFiles; i++) {
      char name[64];
      std::snprintf(name, sizeof name, "cg/Loose%05d.png", i);
      engine->write_file(name, "x");
    }
    std::vector<uint8_t> pack;
    std::string error;
    mv::write_pack({{"cg\\ev0001.png", {'p'}}}, {}, pack, error);
    engine->write_file("data.mpf", std::string(pack.begin(), pack.end()));
    mv::build_pack_index(engine->engine);
    // An installed game: its folders were last changed long ago.
    std::filesystem::last_write_time(
        engine->dir / "cg", std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    return engine;
  }();
  return *t;
}

// The lookup order of load file for a name found only in the pack.
void BM_PackedPictureBesideLooseFolder(benchmark::State& state) {
  mv::test::TestEngine& t = game();
  for (auto _ : state) {
    mv::FileRecord record;
    if (mv::find_loose_file(t.engine, record, "cg\\ev0001.png", false) != 0 ||
        mv::find_pack_entry(t.engine, record, "cg\\ev0001.png") != mv::kSourcePack) {
      state.SkipWithError("lookup failed");
      return;
    }
  }
}

void BM_OneFileStatus(benchmark::State& state) {
  mv::test::TestEngine& t = game();
  const std::filesystem::path path = t.dir / "cg" / "Loose00001.png";
  for (auto _ : state) {
    std::error_code ec;
    benchmark::DoNotOptimize(std::filesystem::exists(path, ec));
  }
}

BENCHMARK(BM_PackedPictureBesideLooseFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneFileStatus)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return mv::bench::run_with_summary(argc, argv, [](const mv::bench::RatioReporter::Times& t) {
    auto lookup = t.find("BM_PackedPictureBesideLooseFolder");
    auto stat = t.find("BM_OneFileStatus");
    if (lookup != t.end() && stat != t.end() && stat->second > 0) {
      std::printf(
          "packed picture beside %d loose files: %.2f us; one file status: %.2f us "
          "(%.1fx)\n",
          kLooseFiles, lookup->second, stat->second, lookup->second / stat->second);
    }
  });
}
