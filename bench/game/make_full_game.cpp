// make_full_game: writes a synthetic visual novel of commercial size into a folder, for the
// full-game benchmark (full_game.sh). See --help.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game_size.h"
#include "picture_maker.h"
#include "script_writer.h"
#include "sound_maker.h"
#include "write_file.h"

namespace fs = std::filesystem;
using namespace mv::fullgame;

namespace {

const char kHelp[] =
    "usage: make_full_game FOLDER [--scale F] [--jobs N]\n"
    "\n"
    "Writes a synthetic game into FOLDER (made if missing):\n"
    "  FOLDER/script/main.mvs and chapterNN.mvs   Japanese dialogue with speakers, labels, calls,\n"
    "                                             pictures, sounds and choices (compile main.mvs)\n"
    "  FOLDER/art/bg, art/ch                      1280 x 720 PNG backgrounds and characters\n"
    "  FOLDER/art/sound                           Ogg Vorbis effects and tunes\n"
    "Pack FOLDER/art: the scripts name the pictures as bg\\bg0001, ch\\ch0001, sound\\se001.\n"
    "\n"
    "  --scale F   every count times F (default 1: 200,000 lines, 5,000 pictures, 500 sounds)\n"
    "  --jobs N    threads drawing pictures and sounds (default 4)\n"
    "\n"
    "At --scale 1 the folder takes about 4.4 GB (the pictures), more than one pack holds; packing\n"
    "it takes as much again. --scale 0.01 takes about 45 MB.\n";

struct Options {
  fs::path folder;
  double scale = 1.0;
  int jobs = 4;
};

// Takes the options and the folder in either order. An option without its value falls through to
// the last branch and fails, as does a second folder.
bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--scale") == 0 && i + 1 < argc) {
      options.scale = std::atof(argv[++i]);
    } else if (std::strcmp(arg, "--jobs") == 0 && i + 1 < argc) {
      options.jobs = std::atoi(argv[++i]);
    } else if (arg[0] != '-' && options.folder.empty()) {
      options.folder = arg;
    } else {
      return false;
    }
  }
  // atof and atoi give 0 for text that is no number, so such values are turned down here along
  // with those out of range.
  return !options.folder.empty() && options.scale > 0 && options.scale <= 1 && options.jobs > 0;
}

// The pictures and sounds, numbered from 0, each drawn and written by itself.
struct Media {
  GameSize size;
  fs::path art;

  int count() const { return size.backgrounds + size.characters + size.music + size.effects; }

  // One running number covers all four kinds in the order backgrounds, characters, music, effects,
  // and k is the place within its kind. At full scale item 5000 is the first tune (k = 0, bgm01)
  // and item 5050 the first effect (k = 50, less 50 tunes, se001). Names count from 1, as the
  // scripts do, while the drawing seed n is the whole item number.
  bool write(int item, std::string& error) const {
    const auto n = static_cast<uint32_t>(item);
    int k = item;
    if (k < size.backgrounds) {
      return write_picture(file(background_name(k + 1), ".png"), draw_background(n), error);
    }
    k -= size.backgrounds;
    if (k < size.characters) {
      return write_picture(file(character_name(k + 1), ".png"), draw_character(n), error);
    }
    k -= size.characters;
    const bool music = k < size.music;
    const std::vector<uint8_t> ogg = music ? make_music(n) : make_effect(n);
    const std::string name = music ? music_name(k + 1) : effect_name(k - size.music + 1);
    return write_sound(file(name, ".ogg"), ogg, error);
  }

  // A script's name (`bg\\bg0001`) as the file under the art folder.
  std::string file(std::string name, const char* extension) const {
    // The name must hold a backslash, as those from script_writer.cpp do; without one find gives
    // npos and the index is out of range.
    name[name.find('\\')] = '/';
    return (art / (name + extension)).string();
  }

  static bool write_sound(const std::string& path, const std::vector<uint8_t>& ogg,
                          std::string& error) {
    // An empty result is how a failed encode shows, so it is reported here instead of leaving an
    // empty file.
    if (ogg.empty()) {
      error = "the Vorbis encoder refused " + path;
      return false;
    }
    return write_file(path, ogg, error);
  }
};

// Runs Media::write over every item on `jobs` threads; the first failure stops the rest.
bool write_media(const Media& media, int jobs, std::string& error) {
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex lock;
  // Shared by all the threads. Each keeps its own failure text, so that only the claim counter,
  // the flag and the final error are shared.
  auto work = [&] {
    std::string failure;
    // The flag is tested before an item is claimed, so a failure stops new items while those in
    // progress run to their end. next++ hands each item to one thread; the counter may pass
    // count() by one for each thread, which does no harm.
    for (int item; !failed && (item = next++) < media.count();) {
      if (!media.write(item, failure)) {
        std::lock_guard<std::mutex> hold(lock);
        // exchange returns the old flag, so just the first thread to fail stores its text and
        // later failures are dropped.
        if (!failed.exchange(true)) error = failure;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < jobs; t++) threads.emplace_back(work);
  // After the joins no thread can still write error, so the caller reads it without the lock.
  for (std::thread& t : threads) t.join();
  return !failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  Options options;
  // Exit codes: 2 for a bad command line, 1 when something cannot be written, 0 for success or
  // help.
  if (!parse(argc, argv, options)) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  const GameSize size = scaled_size(options.scale);
  const Media media{size, options.folder / "art"};
  std::error_code failure;
  // The folders must exist before any writer runs, since the writers open files without making
  // their parents. Folders already there are no error.
  for (const char* sub : {"script", "art/bg", "art/ch", "art/sound"}) {
    fs::create_directories(options.folder / sub, failure);
    if (failure) {
      std::fprintf(stderr, "make_full_game: cannot make %s: %s\n",
                   (options.folder / sub).string().c_str(), failure.message().c_str());
      return 1;
    }
  }
  std::string error;
  const long lines = write_scripts(options.folder / "script", size, error);
  // A negative count means the scripts failed, and then no media are drawn. Either way error holds
  // the text printed.
  if (lines < 0 || !write_media(media, options.jobs, error)) {
    std::fprintf(stderr, "make_full_game: %s\n", error.c_str());
    return 1;
  }
  std::printf("%ld script lines, %d pictures, %d sounds in %s\n", lines,
              size.backgrounds + size.characters, size.music + size.effects,
              options.folder.string().c_str());
  return 0;
}
