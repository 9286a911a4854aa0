// Load file: the one call every loader uses to read a file whole. It hides where the bytes come
// from: the file cache, items handed over by the script compiler, a loose file in the data
// folder, or an entry of a pack archive.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace mv {

struct Engine;

enum FileSource : int8_t {
  kSourceNone = 0,
  kSourceLoose = 1,
  kSourcePack = 2,
  kSourceCompiler = 3,
  kSourceCache = 4,
};

struct FileRecord {
  int32_t size = 0;
  std::vector<uint8_t> data;  // the file's bytes after a successful load; the caller owns them
  int8_t source = kSourceNone;
  uint8_t type = 0;  // 0 none, 1 BMP, 2 PNG, 3 JPEG, 4 GIF, 5 WAV, 6 Ogg Vorbis, 7 PSD
  int32_t entry = 0;
  int32_t pack = 0;
  int32_t entry_position = 0;
  int32_t item = 0;
  int32_t group = 0;
  int32_t slot = 0;
};

// When the loose file `name` (canonical) is there only through a link that leads out of the data
// folder, which makes it missing for the game, writes why to the information log: for the author
// who linked a folder of pictures in from elsewhere.
void explain_refused_link(Engine& engine, std::string_view name);

// name: canonical (relative, '\\' separators, ASCII lower case).
// Returns 0 on success, -1 not found, -2 damaged or not decompressible, -3 unreadable, out of
// memory or unknown source. On failure the record holds no data.
int load_file(Engine& engine, FileRecord& record, std::string_view name, bool report_missing,
              bool resolve);

}  // namespace mv
