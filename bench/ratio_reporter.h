// Prints the runs as usual, keeps each run's time, and at the end prints the figures against
// their references through `summary`.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mv::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using Times = std::map<std::string, double>;
  explicit RatioReporter(std::function<void(const Times&)> summary)
      : summary_(std::move(summary)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    summary_(times_);
  }

 private:
  std::function<void(const Times&)> summary_;
  Times times_;
};

// Runs the registered benchmarks with a RatioReporter.
inline int run_with_summary(int argc, char** argv,
                            std::function<void(const RatioReporter::Times&)> summary) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(summary));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace mv::bench
