// Creating, finding and deleting one named object beside 100, 1,000 and 10,000 live siblings,
// against a std::map of the same names doing the same insert, find and erase. Finding a child
// by name and placing a new key go through the parent's index, so the pair should cost about
// the same at every count, as the map's does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "core/engine.h"
#include "core/object_tree.h"
#include "ratio_reporter.h"  // bench/
#include "support/test_engine.h"

namespace {

constexpr int kCounts[] = {100, 1000, 10000};

// A parent with `count` children named s0, s1, ... with keys spread over 0..99.
mv::Node* parent_with(mv::test::TestEngine& t, int count) {
  mv::Node* root = t.engine.trees.display.root;
  mv::Node* parent = mv::create_node_at(t.engine, "many", root, mv::kNodeGroup, 0);
  for (int i = 0; i < count; i++) {
    mv::create_node_at(t.engine, "many/s" + std::to_string(i), root, mv::kNodeObject, i % 100);
  }
  return parent;
}

void BM_TreePair(benchmark::State& state) {
  mv::test::TestEngine t;
  mv::create_tree_roots(t.engine);
  mv::Node* root = t.engine.trees.display.root;
  mv::Node* parent = parent_with(t, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The key in the middle of the siblings' keys, as a sprite put between others is.
    mv::Node* node = mv::create_node_at(t.engine, "many/new", root, mv::kNodeObject, 50);
    benchmark::DoNotOptimize(mv::find_child(t.engine, "many/new", root, 0));
    mv::unlink(node);
    mv::free_node(t.engine.trees.store, node);
  }
  if (parent->child_count != state.range(0)) state.SkipWithError("the siblings changed");
}

void BM_MapPair(benchmark::State& state) {
  std::map<std::string, int64_t> live;
  for (int i = 0; i < state.range(0); i++) live.emplace("s" + std::to_string(i), i % 100);
  const std::string name = "new";
  for (auto _ : state) {
    auto it = live.emplace(name, 50).first;
    benchmark::DoNotOptimize(live.find(name));
    live.erase(it);
  }
}

BENCHMARK(BM_TreePair)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_MapPair)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  return mv::bench::run_with_summary(argc, argv, [](const mv::bench::RatioReporter::Times& times) {
    for (int count : kCounts) {
      auto tree = times.find("BM_TreePair/" + std::to_string(count));
      auto map = times.find("BM_MapPair/" + std::to_string(count));
      if (tree == times.end() || map == times.end() || map->second <= 0) continue;
      std::printf(
          "create, find and delete beside %5d siblings: %.0f ns; std::map: %.0f ns (%.1fx)\n",
          count, tree->second, map->second, tree->second / map->second);
    }
    auto small = times.find("BM_TreePair/100");
    auto large = times.find("BM_TreePair/10000");
    if (small != times.end() && large != times.end() && small->second > 0) {
      std::printf("10,000 siblings against 100: %.2fx (goal: flat, within 2x)\n",
                  large->second / small->second);
    }
  });
}
