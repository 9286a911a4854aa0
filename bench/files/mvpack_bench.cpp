// mvpack create on a game-like tree of about 200 MiB, beside `tar | gzip -1` of the same tree in
// the same run: wall time, processor time and peak memory (getrusage of each child).
// usage: mvpack_bench [MVPACK] (the mvpack built beside this program by default)
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Run {
  double wall_s = 0;
  double cpu_s = 0;
  double peak_mib = 0;
  int status = -1;
};

Run run(const std::vector<std::string>& argv) {
  Run r;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
      args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  r.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // the child and its children
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct Random {
  uint64_t state;
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
};

void write_noise(const fs::path& path, size_t size, Random& random) {
  std::vector<uint64_t> words(size / 8 + 1);
  for (uint64_t& w : words) {
    w = random.next();
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(size));
}

void write_text(const fs::path& path, size_t size, Random& random) {
  static const char* const kWords[] = {"GRAPHIC_SET", "W0/bg", "cg\\ev01.png", "MESSAGE_SET",
                                       "wait",        "100",   "SOUND_PLAY",   "se\\door.ogg",
                                       "if",          "@"};
  std::string text;
  while (text.size() < size) {
    text += kWords[random.next() % 10];
    text += random.next() % 8 == 0 ? "\n" : " ";
  }
  text.resize(size);
  std::ofstream(path, std::ios::binary) << text;
}

// About 200 MiB: pictures and sounds (not compressible), scripts and texts, a few movies.
uint64_t make_tree(const fs::path& root, uint64_t& largest) {
  Random random{0x9E3779B97F4A7C15ull};
  uint64_t total = 0;
  auto add = [&](const fs::path& path, size_t size, bool noise) {
    fs::create_directories(path.parent_path());
    noise ? write_noise(path, size, random) : write_text(path, size, random);
    total += size;
    largest = std::max<uint64_t>(largest, size);
  };
  for (int i = 0; i < 800; i++) {
    add(root / "cg" / ("ev" + std::to_string(i) + ".png"), 64000 + random.next() % 128000, true);
  }
  for (int i = 0; i < 300; i++) {
    add(root / "se" / ("se" + std::to_string(i) + ".ogg"), 20000 + random.next() % 60000, true);
  }
  for (int i = 0; i < 400; i++) {
    add(root / "scr" / ("s" + std::to_string(i) + ".txt"), 64000 + random.next() % 192000, false);
  }
  add(root / "mov" / "op.mpg", 24u << 20, true);
  add(root / "mov" / "ed.mpg", 16u << 20, true);
  add(root / "bgm" / "theme.wav", 12u << 20, false);
  return total;
}

void print(const char* what, const Run& r, uint64_t bytes) {
  std::printf("%-28s %7.2f s wall %7.2f s cpu %8.1f MiB peak %8.1f MiB out%s\n", what, r.wall_s,
              r.cpu_s, r.peak_mib, static_cast<double>(bytes) / (1 << 20),
              r.status == 0 ? "" : "  (FAILED)");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mvpack = argc > 1 ? argv[1] : MVPACK_PATH;
  std::string scratch_template = (fs::temp_directory_path() / "mvpack_bench_XXXXXX").string();
  const char* made = mkdtemp(scratch_template.data());
  if (made == nullptr) {
    std::perror("mvpack_bench: mkdtemp");
    return 1;
  }
  const fs::path scratch(made);
  const fs::path tree = scratch / "game";
  uint64_t largest = 0;
  const uint64_t total = make_tree(tree, largest);
  std::printf("tree: %.1f MiB in %zu files, largest %.1f MiB; %u processors\n",
              static_cast<double>(total) / (1 << 20),
              static_cast<size_t>(std::distance(fs::recursive_directory_iterator(tree),
                                                fs::recursive_directory_iterator())),
              static_cast<double>(largest) / (1 << 20), std::thread::hardware_concurrency());
  run({"tar", "-cf", (scratch / "warm.tar").string(), "-C", tree.string(), "."});  // page cache
  fs::remove(scratch / "warm.tar");

  const fs::path tgz = scratch / "game.tar.gz";
  const fs::path pack = scratch / "game.mpf";
  const fs::path pack1 = scratch / "game1.mpf";
  const Run tar_gzip = run(
      {"sh", "-c", "tar -cf - -C '" + tree.string() + "' . | gzip -1 > '" + tgz.string() + "'"});
  const Run packed = run({mvpack, "create", pack.string(), tree.string(), "--level", "1"});
  const Run packed1 =
      run({mvpack, "create", pack1.string(), tree.string(), "--level", "1", "--threads", "1"});
  print("tar | gzip -1", tar_gzip, fs::file_size(tgz));
  print("mvpack create --level 1", packed, fs::file_size(pack));
  print("mvpack create --threads 1", packed1, fs::file_size(pack1));
  const double limit = 64.0 + static_cast<double>(largest) / (1 << 20);
  std::printf(
      "mvpack against tar | gzip -1: %.2fx the speed; peak memory %.1f MiB (goal below "
      "%.1f MiB: 64 MiB plus the largest entry)\n",
      tar_gzip.wall_s / packed.wall_s, std::max(packed.peak_mib, packed1.peak_mib), limit);
  std::error_code ec;
  const bool same = fs::file_size(pack, ec) == fs::file_size(pack1, ec) &&
                    run({"cmp", "-s", pack.string(), pack1.string()}).status == 0;
  std::printf("the pack is %s with one thread and with many\n", same ? "the same" : "DIFFERENT");
  fs::remove_all(scratch, ec);
  return packed.status == 0 && tar_gzip.status == 0 && same ? 0 : 1;
}
