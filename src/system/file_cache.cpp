/*
 * Keeps each cache group ordered from oldest to newest, so a repeated request only moves its entry
 * to the back and a full group drops its front.
 */
#include "system/file_cache.h"

#include <algorithm>
#include <string>

#include "common/sjis.h"
#include "core/engine.h"
#include "files/files_state.h"
#include "files/load_file.h"
#include "graphics/media_name.h"

namespace mv {

int cache_file(Engine& engine, int group, std::string_view name) {
  FileRecord record;
  std::string resolved;
  if (resolve_media_name(engine, name, kMediaPicture, record, resolved) != 0) {
    // An unresolved name is still looked up and loaded as given.
    resolved = name;
    record.source = kSourceNone;
  }
  FileCacheGroup& g = engine.files->cache[static_cast<size_t>(group)];
  auto same = [&](const CachedFile& f) { return sjis_equal_ignore_case(f.name, resolved); };
  if (auto hit = std::find_if(g.slots.begin(), g.slots.end(), same); hit != g.slots.end()) {
    std::rotate(hit, hit + 1, g.slots.end());
    return 0;
  }
  // A file found through the cache of another group is loaded from there like any other.
  if (load_file(engine, record, resolved, true, record.source == kSourceNone) != 0) {
    return -1;
  }
  if (g.slots.size() >= kCacheGroupSlots) {
    // The size is subtracted while the front entry still exists.
    g.total_size -= g.slots.front().data.size();
    g.slots.erase(g.slots.begin());
  }
  g.total_size += record.data.size();
  g.slots.push_back({resolved, std::move(record.data), record.type});
  return 0;
}

}  // namespace mv
