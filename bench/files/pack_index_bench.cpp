// Building the pack index of 100,000 entries in 100 packs, against reading those packs' entry
// tables alone (the least any index build must do).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/byte_reader.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "files/pack_index.h"
#include "files/pack_writer.h"
#include "ratio_reporter.h"
#include "support/test_engine.h"
#include "files/files_state.h"

namespace {

constexpr int kPacks = 100;
constexpr int kEntriesPerPack = 1000;

mv::test::TestEngine& game() {
  static std::unique_ptr<mv::test::TestEngine> t = [] {
    auto engine = std::make_unique<mv::test::TestEngine>();
    for (int p = 0; p < kPacks; p++) {
      std::vector<mv::PackSource> files;
      for (int i = 0; i < kEntriesPerPack; i++) {
        char name[64];
        std::snprintf(name, sizeof name, "cg\\ev%03d\\ev%03d_%05d.png", p, p, i);
        files.push_back({name, {}});
      }
      std::vector<uint8_t> pack;
      std::string error;
      mv::write_pack(std::move(files), {}, pack, error);
      char pack_name[32];
      std::snprintf(pack_name, sizeof pack_name, "data%03d.mpf", p);
      engine->write_file(pack_name, std::string(pack.begin(), pack.end()));
    }
    return engine;
  }();
  return *t;
}

void BM_BuildPackIndex(benchmark::State& state) {
  mv::test::TestEngine& t = game();
  for (auto _ : state) {
    state.PauseTiming();  // dropping the last run's index is no part of building one
    *t.engine.files = {};
    state.ResumeTiming();
    if (mv::build_pack_index(t.engine) != 0 || t.engine.files->index.hashes.size() != 100000) {
      state.SkipWithError("index build failed");
      return;
    }
    benchmark::DoNotOptimize(t.engine.files->index.hashes.data());
  }
}

// The reference: open each pack, read its header and whole entry table, close.
void BM_ReadEntryTables(benchmark::State& state) {
  mv::test::TestEngine& t = game();
  for (auto _ : state) {
    size_t bytes = 0;
    for (int p = 0; p < kPacks; p++) {
      char pack_name[32];
      std::snprintf(pack_name, sizeof pack_name, "data%03d.mpf", p);
      mv::FilePtr f = mv::open_for_reading(t.dir / pack_name);
      std::vector<uint8_t> head;
      std::vector<uint8_t> table;
      mv::PackHeader header;
      if (!f || !mv::read_at(f.get(), 0, mv::kPackHeaderSize, head) ||
          !mv::parse_pack_header(head, header) ||
          !mv::read_at(f.get(), mv::kPackHeaderSize, header.table_size, table)) {
        state.SkipWithError("read failed");
        return;
      }
      bytes += table.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}

// The second reference: getting fresh memory the size of the finished index (hashes, name
// positions, chains) from the system and touching it once. Where faulting pages in is dear (virtual
// machines), this floor, not the reading, bounds the build.
void BM_TouchIndexMemory(benchmark::State& state) {
  mv::test::TestEngine& t = game();
  *t.engine.files = {};
  mv::build_pack_index(t.engine);
  const mv::PackIndex& built = t.engine.files->index;
  for (auto _ : state) {
    mv::PackIndex index;
    index.hashes.resize(built.hashes.size());
    index.positions.resize(built.positions.size());
    index.chain.resize(built.chain.size());
    index.buckets.resize(built.buckets.size());
    benchmark::DoNotOptimize(index.hashes.data());
    benchmark::DoNotOptimize(index.positions.data());
    benchmark::DoNotOptimize(index.chain.data());
    benchmark::DoNotOptimize(index.buckets.data());
  }
}

BENCHMARK(BM_BuildPackIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEntryTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchIndexMemory)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return mv::bench::run_with_summary(argc, argv, [](const mv::bench::RatioReporter::Times& t) {
    auto build = t.find("BM_BuildPackIndex");
    auto read = t.find("BM_ReadEntryTables");
    auto touch = t.find("BM_TouchIndexMemory");
    if (build != t.end() && read != t.end() && read->second > 0) {
      std::printf("pack index of 100000 entries in 100 packs: %.2f ms; reading the tables: %.2f ms "
                  "(%.1fx)\n", build->second, read->second, build->second / read->second);
    }
    if (build != t.end() && read != t.end() && touch != t.end()) {
      const double floor = read->second + touch->second;
      std::printf("fresh memory of the index's size: %.2f ms; build against reading plus that "
                  "memory: %.1fx\n", touch->second, build->second / floor);
    }
  });
}
