// Building the pack index of 100,000 entries in 100 packs, against reading those packs' entry
// tables alone (the least any index build must do).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "common/byte_reader.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "files/pack_index.h"
#include "files/pack_writer.h"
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
    t.engine.files = {};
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

BENCHMARK(BM_BuildPackIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEntryTables)->Unit(benchmark::kMillisecond);

// Prints the runs as usual, then the index build beside its reference.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto build = times_.find("BM_BuildPackIndex");
    auto read = times_.find("BM_ReadEntryTables");
    if (build != times_.end() && read != times_.end() && read->second > 0) {
      std::printf("pack index of 100000 entries in 100 packs: %.2f ms; reading the tables: %.2f ms "
                  "(%.1fx)\n", build->second, read->second, build->second / read->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
