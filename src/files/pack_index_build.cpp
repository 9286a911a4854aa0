// Reading the registered packs' entry tables into the index.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

#include "common/byte_reader.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/errors.h"
#include "files/files_state.h"
#include "files/pack_errors.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "files/pack_index.h"
#include "files/pack_keys.h"
#include "platform/fresh_memory.h"
#include "platform/processors.h"

namespace mv {

namespace {

constexpr std::string_view kSettingsScriptName = "mvbin\\mvcfg.mbn";
constexpr char kAppendedArchivePath[] = "\x01";

bool is_settings_script(const uint8_t* stored, uint8_t size) {
  if (size != kSettingsScriptName.size()) {
    return false;
  }
  char plain[kSettingsScriptName.size()];
  decode_pack_name({stored, size}, plain);
  return sjis_equal_ignore_case({plain, size}, kSettingsScriptName);
}

// Room for `n` entries, mapped at once.
void make_room(std::vector<uint32_t>& array, size_t n) {
  array.reserve(n);
  platform::prefault(array.data(), n * sizeof(uint32_t));
}

// The first damaged table of a run of packs.
struct TableFault {
  size_t pack = SIZE_MAX;  // none
  std::string entry;       // empty for a fault of the table itself
  const char* why = "";
  bool no_memory = false;  // the table did not fit in memory
};

// Reads one pack's table from the file held open since registration and writes its entries'
// hashes and name positions to their places in the index. `table` is scratch. Why the table is
// damaged (with the entry's name in `entry` where one is to blame), or null.
const char* read_pack_table(FilesState& files, size_t pack_number, std::vector<uint8_t>& table,
                            std::string& entry, bool& settings_found) {
  const PackSlot& pack = files.packs[pack_number];
  const OpenPack& open = files.open_packs[pack_number];
  if (!read_at(open.file.get(), pack.base_offset + kPackHeaderSize, open.table_size, table)) {
    return "the entry table cannot be read";
  }
  PackIndex& index = files.index;
  uint32_t* hashes = index.hashes.data() + index.pack_starts[pack_number];
  uint32_t* positions = index.positions.data() + index.pack_starts[pack_number];
  // Each entry's bounds are checked once; the fields are then read in place.
  const uint8_t* p = table.data();
  const uint8_t* const end = p + table.size();
  for (uint32_t i = 0; i < open.entry_count; i++) {
    const size_t left = static_cast<size_t>(end - p);
    const uint8_t name_size = left >= kEntryFixedSize ? decode_name_length(p[4]) : 0;
    if (left < kEntryFixedSize + size_t{name_size}) {
      return "an entry runs past the entry table";
    }
    const uint8_t* after_name = p + 5 + name_size;
    PackEntryFields fields;
    fields.compression = after_name[1];
    fields.plain_size = load_le32(after_name + 2);
    fields.stored_size = load_le32(after_name + 6);
    fields.data_offset = load_le32(after_name + 10);
    if (!entry_data_in_pack(fields, open.pack_size)) {
      decode_pack_name({p + 5, name_size}, entry);
      return "its data lies beyond the end of the pack";
    }
    settings_found = settings_found || is_settings_script(p + 5, name_size);
    const size_t at = static_cast<size_t>(p - table.data());
    hashes[i] = load_le32(p);
    positions[i] = static_cast<uint32_t>(kPackHeaderSize + at + 4);  // the name-length byte
    p += kEntryFixedSize + name_size;
  }
  return nullptr;
}

// A run of packs read in order on one thread, stopping at the first damaged table.
struct TableRun {
  size_t first = 0;
  size_t last = 0;
  TableFault fault;
  bool settings_found = false;
};

void read_pack_tables(FilesState& files, TableRun& run) {
  try {
    std::vector<uint8_t> table;
    for (size_t p = run.first; p < run.last; p++) {
      if (const char* why = read_pack_table(files, p, table, run.fault.entry, run.settings_found)) {
        run.fault.pack = p;
        run.fault.why = why;
        return;
      }
    }
  } catch (const std::bad_alloc&) {
    run.fault.no_memory = true;  // on a thread of its own, nothing may be thrown out of here
  }
}

// The packs cut into runs of about equal table bytes, one a thread. Each run fills its own part of
// the index, so the index does not depend on the number of threads, and the fault reported is the
// first damaged pack's, as when reading in order.
std::vector<TableRun> plan_runs(const FilesState& files) {
  constexpr size_t kMaxThreads = 4;
  constexpr uint64_t kBytesPerThread = 1 << 20;  // below this a thread costs more than it saves
  uint64_t total = 0;
  for (const OpenPack& open : files.open_packs) {
    total += open.table_size;
  }
  const size_t threads = std::min<size_t>(
      {kMaxThreads, static_cast<size_t>(platform::available_processors()),
       static_cast<size_t>(total / kBytesPerThread) + 1, std::max<size_t>(1, files.packs.size())});
  std::vector<TableRun> runs(threads);
  uint64_t done = 0;
  size_t p = 0;
  for (size_t r = 0; r < threads; r++) {
    runs[r].first = p;
    const uint64_t goal = total * (r + 1) / threads;
    while (p < files.packs.size() && (r + 1 == threads || done < goal)) {
      done += files.open_packs[p].table_size;
      p++;
    }
    runs[r].last = p;
  }
  return runs;
}

// Fills every entry's hash and name position, reading the tables on up to four threads.
int read_all_tables(Engine& engine) {
  FilesState& files = *engine.files;
  std::vector<TableRun> runs = plan_runs(files);
  std::vector<std::thread> threads;
  size_t here = 0;  // the runs read on this thread: the first, and any no thread could take
  for (size_t r = runs.size(); r-- > 1;) {
    try {
      threads.emplace_back(read_pack_tables, std::ref(files), std::ref(runs[r]));
    } catch (const std::system_error&) {
      here = r;
      break;
    }
  }
  for (size_t r = 0; r <= here; r++) {
    read_pack_tables(files, runs[r]);
  }
  for (std::thread& t : threads) {
    t.join();
  }
  for (const TableRun& run : runs) {
    files.packed_settings = files.packed_settings || run.settings_found;
    if (run.fault.no_memory) {
      report(engine, 100010, 1);
      return -1;
    }
    if (run.fault.pack != SIZE_MAX) {
      const std::string& path = files.packs[run.fault.pack].path;
      if (run.fault.entry.empty()) {
        report_damaged_pack(engine, path, run.fault.why);
      } else {
        report_damaged_entry(engine, path, run.fault.entry, run.fault.why);
      }
      return -1;
    }
  }
  return 0;
}

// The names of the entries that may repeat, read again from their packs, still open.
int read_meeting_names(Engine& engine, const std::vector<uint32_t>& meeting,
                       std::vector<std::string>& names) {
  FilesState& files = *engine.files;
  names.resize(meeting.size());
  uint8_t type = 0;
  for (size_t m = 0; m < meeting.size(); m++) {
    const size_t pack = static_cast<size_t>(pack_of_entry(files.index, meeting[m]));
    const PackSlot& slot = files.packs[pack];
    const uint64_t position = slot.base_offset + files.index.positions[meeting[m]];
    if (!read_entry_name(files.open_packs[pack].file.get(), position, names[m], type)) {
      report_damaged_pack(engine, slot.path, "the entry table cannot be read");
      return -1;
    }
  }
  return 0;
}

// Chains the entries and settles the names found more than once.
int settle_repeated_names(Engine& engine) {
  FilesState& files = *engine.files;
  const std::vector<uint32_t> meeting = link_pack_index(files.index);
  if (meeting.empty()) {
    return 0;
  }
  std::vector<std::string> names;
  if (read_meeting_names(engine, meeting, names) != 0) {
    return -1;
  }
  int64_t repeated = resolve_repeated_names(files.index, files.packs, meeting, names);
  if (repeated >= 0) {
    const size_t m = static_cast<size_t>(
        std::lower_bound(meeting.begin(), meeting.end(), static_cast<uint32_t>(repeated)) -
        meeting.begin());
    report(engine, 104150, 0, {names[m]});
    return -1;
  }
  return 0;
}

int build_index(Engine& engine) {
  FilesState& files = *engine.files;
  if (engine.paths.appended_archive_in_use) {
    if (register_pack(engine, kAppendedArchivePath, engine.paths.executable_path,
                      engine.paths.archive_base_offset, false) != 0) {
      return -1;
    }
  } else if (scan_pack_folders(engine) != 0) {
    return -1;
  }

  PackIndex& index = files.index;
  index = {};
  const size_t total = files.entry_total;
  make_room(index.hashes, total);
  make_room(index.positions, total);
  make_room(index.chain, total);
  index.hashes.resize(total);
  index.positions.resize(total);
  uint32_t start = 0;
  for (const OpenPack& open : files.open_packs) {
    index.pack_starts.push_back(start);
    start += open.entry_count;
  }
  if (read_all_tables(engine) != 0) {
    return -1;
  }
  return settle_repeated_names(engine);
}

}  // namespace

int build_pack_index(Engine& engine) {
  int result = -1;
  try {
    result = build_index(engine);
  } catch (const std::bad_alloc&) {
    report(engine, 100010, 1);
  }
  engine.files->open_packs.clear();  // whatever stopped the build, no pack stays open
  return result;
}

}  // namespace mv
