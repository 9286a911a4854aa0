// mvcc on a script of commercial size (200,000 lines of dialogue with speakers, labels, calls and
// pictures), beside a plain pass over the same text that splits it into lines and tokenises
// every line (the least any compiler must do). Also the time of the typo check alone: every
// line of dialogue is asked whether it was a misspelled statement. Goal: the compile under 1 s
// on one core (the compiler uses one; `taskset -c 0 build/gcc/bench/mvcc/mvcc_bench` holds the
// benchmark to one), the typo check under 5 % of it. The script is written to a temporary file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "mvcc/compiler.h"
#include "mvcc/lexer.h"
#include "mvcc/line_shape.h"
#include "mvcc/misspellings.h"
#include "ratio_reporter.h"  // bench/

namespace {

constexpr int kLines = 200000;

// Scenes of 20 lines: a label, a background, a speaker's call and dialogue.
const std::string& script() {
  static const std::string text = [] {
    static const char* const kSpeakers[] = {"花子", "太郎", "先生", "ミカ"};
    static const char* const kSayings[] = {
        "「今日はいい天気ですね。どこかへ出かけませんか？」",
        "「そうだね、駅前の新しい喫茶店に行ってみようか。」[c]",
        "窓の外では、桜の花びらが静かに舞っていた。",
        "「Hello! 今日もよろしくね。」",
        "彼女は少しだけ笑って、手を振った。[n]それが最後だった。",
    };
    std::string s = "*SYSTEM_START\ngoto scene_0\n*speaker\nreturn\n";
    int line = 4;
    for (int scene = 0; line < kLines - 3; scene++) {
      s += "*scene_" + std::to_string(scene) + "\n";
      s += "GRAPHIC_SET path=\"bg\", file=\"cg\\\\bg" + std::to_string(scene % 50) +
           "\", order=0, visible=1\n";
      line += 2;
      for (int k = 0; k < 6 && line < kLines - 3; k++) {
        s += std::string("call speaker(\"") + kSpeakers[(scene + k) % 4] + "\")\n";
        s += std::string("【") + kSpeakers[(scene + k) % 4] + "】\n";
        s += std::string(kSayings[(scene * 7 + k) % 5]) + "\n\n";
        line += 4;
      }
      s += "goto scene_" + std::to_string(scene + 1) + "\n";
      line++;
    }
    s += "*scene_end\nEND\n";
    // The last scene's jump lands on the end.
    const std::string last = "goto scene_";
    size_t at = s.rfind(last);
    s.replace(at, s.find('\n', at) - at, "goto scene_end");
    return s;
  }();
  return text;
}

// The script as a file, as an author compiles it; removed at exit.
const std::string& script_path() {
  static const struct File {
    std::string path;
    File() {
      path = (std::filesystem::temp_directory_path() /
              ("mvcc_bench_" + std::to_string(::getpid()) + ".mvs"))
                 .string();
      std::ofstream(path, std::ios::binary) << script();
    }
    ~File() { std::remove(path.c_str()); }
  } file;
  return file.path;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void BM_ReadAndTokenise(benchmark::State& state) {
  const std::string& path = script_path();
  for (auto _ : state) {
    const std::string copy = mv::mvcc::read_source_file(path).value_or("");
    mv::mvcc::Diagnostics diagnostics;
    mv::mvcc::Cp932Encoder encoder;
    mv::mvcc::LexContext context{diagnostics, encoder};
    size_t tokens = 0;
    int number = 1;
    std::vector<mv::mvcc::Token> out;
    for (std::string_view line : lines_of(copy)) {
      out.clear();
      mv::mvcc::lex_line(line, {0, number++, 1}, context, out);
      tokens += out.size();
    }
    benchmark::DoNotOptimize(tokens);
  }
}
BENCHMARK(BM_ReadAndTokenise)->Unit(benchmark::kMillisecond);

void BM_Compile(benchmark::State& state) {
  const std::string& path = script_path();
  for (auto _ : state) {
    mv::mvcc::CompileResult r = mv::mvcc::compile({path}, mv::mvcc::read_source_file);
    if (!r.ok()) {
      state.SkipWithError(r.diagnostics.text().substr(0, 400).c_str());
      break;
    }
    benchmark::DoNotOptimize(r.files);
  }
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond);

// The check as the parser makes it: on every line of message text not begun with '\'.
void BM_TypoCheck(benchmark::State& state) {
  std::vector<std::string_view> dialogue;
  for (std::string_view line : lines_of(script())) {
    std::string_view trimmed = line.substr(mv::mvcc::indent_of(line));
    if (mv::mvcc::classify(trimmed) == mv::mvcc::LineKind::Message && trimmed[0] != '\\') {
      dialogue.push_back(trimmed);
    }
  }
  for (auto _ : state) {
    size_t faults = 0;
    for (std::string_view line : dialogue) {
      faults += mv::mvcc::misspelled_statement(line).has_value() ? 1 : 0;
    }
    benchmark::DoNotOptimize(faults);
  }
  state.counters["lines"] = static_cast<double>(dialogue.size());
}
BENCHMARK(BM_TypoCheck)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return mv::bench::run_with_summary(argc, argv, [](const mv::bench::RatioReporter::Times& t) {
    auto at = [&](const char* name) {
      auto it = t.find(name);
      return it == t.end() ? 0.0 : it->second;
    };
    const double tokenise = at("BM_ReadAndTokenise");
    const double compile = at("BM_Compile");
    const double typo = at("BM_TypoCheck");
    if (tokenise <= 0 || compile <= 0) return;
    std::printf(
        "\n%d lines: compile %.0f ms (goal under 1000 ms), %.2fx the read-and-tokenise pass "
        "(%.0f ms); typo check %.1f ms, %.1f %% of the compile (goal under 5 %%)\n",
        kLines, compile, compile / tokenise, tokenise, typo, 100.0 * typo / compile);
  });
}
