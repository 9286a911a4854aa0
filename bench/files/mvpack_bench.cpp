// mvpack create beside the same work done by standard tools in the same run, at equal thread
// counts: wall time, processor time and peak memory (getrusage of each child).
//  - The art of a game (pictures, sounds and movies, all compressed already) at the default
//    level, beside `tar cf` of the same files: such data is stored without trying, so the pack
//    should take at most 1.3 times tar's time.
//  - The whole game (the art, scripts, texts, BMP pictures and WAV sounds) at level 1 on one
//    thread, beside `tar | gzip -1`; and on every usable processor beside `pigz -1` when pigz is
//    installed.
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
#include <vector>

#include "platform/processors.h"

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

// "ev12.png": built by appending, which GCC 12 at -O3 does not mistake for an overlapping copy.
std::string numbered(const char* stem, int i, const char* extension) {
  std::string name = stem;
  name += std::to_string(i);
  name += extension;
  return name;
}

// About 200 MiB: pictures, sounds and movies (not compressible) in art/; scripts, texts, BMP
// pictures and a WAV sound in text/.
uint64_t make_tree(const fs::path& root, uint64_t& largest) {
  Random random{0x9E3779B97F4A7C15ull};
  uint64_t total = 0;
  auto add = [&](const fs::path& path, size_t size, bool noise) {
    fs::create_directories(path.parent_path());
    noise ? write_noise(path, size, random) : write_text(path, size, random);
    total += size;
    largest = std::max<uint64_t>(largest, size);
  };
  const fs::path art = root / "art";
  const fs::path text = root / "text";
  for (int i = 0; i < 800; i++) {
    add(art / "cg" / numbered("ev", i, ".png"), 64000 + random.next() % 128000, true);
  }
  for (int i = 0; i < 300; i++) {
    add(art / "se" / numbered("se", i, ".ogg"), 20000 + random.next() % 60000, true);
  }
  add(art / "mov" / "op.mpg", 24u << 20, true);
  add(art / "mov" / "ed.mpg", 16u << 20, true);
  for (int i = 0; i < 400; i++) {
    add(text / "scr" / numbered("s", i, ".txt"), 64000 + random.next() % 192000, false);
  }
  for (int i = 0; i < 40; i++) {
    add(text / "bmp" / numbered("b", i, ".bmp"), 400000, false);
  }
  add(text / "bgm" / "theme.wav", 12u << 20, false);
  return total;
}

void print(const char* what, const Run& r, uint64_t bytes) {
  std::printf("%-34s %7.2f s wall %7.2f s cpu %8.1f MiB peak %8.1f MiB out%s\n", what, r.wall_s,
              r.cpu_s, r.peak_mib, static_cast<double>(bytes) / (1 << 20),
              r.status == 0 ? "" : "  (FAILED)");
}

bool on_path(const char* program) {
  return run({"sh", "-c", std::string("command -v ") + program + " >/dev/null"}).status == 0;
}

uint64_t size_of(const fs::path& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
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
  const fs::path art = tree / "art";
  uint64_t largest = 0;
  const uint64_t total = make_tree(tree, largest);
  const int processors = mv::platform::available_processors();
  const std::string threads = std::to_string(processors);
  std::printf("tree: %.1f MiB in %zu files, largest %.1f MiB; %d usable processors\n",
              static_cast<double>(total) / (1 << 20),
              static_cast<size_t>(std::distance(fs::recursive_directory_iterator(tree),
                                                fs::recursive_directory_iterator())),
              static_cast<double>(largest) / (1 << 20), processors);
  run({"tar", "-cf", (scratch / "warm.tar").string(), "-C", tree.string(), "."});  // page cache
  fs::remove(scratch / "warm.tar");

  auto out = [&](const char* name) { return (scratch / name).string(); };
  bool ok = true;
  auto check = [&](const Run& r) {
    ok = ok && r.status == 0;
    return r;
  };

  // The art: stored without trying, beside tar cf.
  const Run tar = check(run({"tar", "-cf", out("art.tar"), "-C", art.string(), "."}));
  const Run art1 = check(run({mvpack, "create", out("art1.mpf"), art.string(), "--threads", "1"}));
  const Run art_all =
      check(run({mvpack, "create", out("art.mpf"), art.string(), "--threads", threads}));
  print("tar cf (art)", tar, size_of(out("art.tar")));
  print("mvpack create (art), 1 thread", art1, size_of(out("art1.mpf")));
  print(("mvpack create (art), " + threads + " threads").c_str(), art_all, size_of(out("art.mpf")));
  std::printf("art, one thread each: mvpack %.2fx the time of tar cf (goal at most 1.30x)\n\n",
              art1.wall_s / tar.wall_s);

  // The whole game at level 1, beside gzip -1 on one thread and pigz -1 on all.
  const Run gzip = check(run({"sh", "-c", "tar -cf - -C '" + tree.string() + "' . | gzip -1 > '" +
                                              out("game.tar.gz") + "'"}));
  const Run packed1 = check(run(
      {mvpack, "create", out("game1.mpf"), tree.string(), "--level", "1", "--threads", "1"}));
  print("tar | gzip -1", gzip, size_of(out("game.tar.gz")));
  print("mvpack --level 1, 1 thread", packed1, size_of(out("game1.mpf")));
  std::printf("one thread each: mvpack %.2fx the speed of tar | gzip -1 (gzip also deflates the "
              "art, which mvpack stores)\n",
              gzip.wall_s / packed1.wall_s);
  const Run packed = check(run(
      {mvpack, "create", out("game.mpf"), tree.string(), "--level", "1", "--threads", threads}));
  if (on_path("pigz")) {
    const Run pigz = check(run({"sh", "-c", "tar -cf - -C '" + tree.string() + "' . | pigz -1 -p " +
                                                threads + " > '" + out("game.tar.gz") + "'"}));
    print(("tar | pigz -1 -p " + threads).c_str(), pigz, size_of(out("game.tar.gz")));
    print(("mvpack --level 1, " + threads + " threads").c_str(), packed, size_of(out("game.mpf")));
    std::printf("%s threads each: mvpack %.2fx the speed of tar | pigz -1\n", threads.c_str(),
                pigz.wall_s / packed.wall_s);
  } else {
    print(("mvpack --level 1, " + threads + " threads").c_str(), packed, size_of(out("game.mpf")));
    std::printf("(pigz is not installed: no reference on %s threads)\n", threads.c_str());
  }
  const double limit = 64.0 + static_cast<double>(largest) / (1 << 20);
  std::printf("peak memory %.1f MiB (goal below %.1f MiB: 64 MiB plus the largest entry)\n",
              std::max({packed.peak_mib, packed1.peak_mib, art_all.peak_mib}), limit);
  const bool same = size_of(out("game.mpf")) == size_of(out("game1.mpf")) &&
                    run({"cmp", "-s", out("game.mpf"), out("game1.mpf")}).status == 0;
  std::printf("the pack is %s with one thread and with many\n", same ? "the same" : "DIFFERENT");
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return ok && same ? 0 : 1;
}
