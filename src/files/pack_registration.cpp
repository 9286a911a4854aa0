// Finding the packs and counting them in.
#include <algorithm>
#include <deque>
#include <system_error>
#include <tuple>

#include "common/sjis.h"
#include "files/pack_errors.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "files/pack_index.h"
#include "core/errors.h"
#include "core/engine.h"
#include "files/files_state.h"

namespace mv {

namespace {

// The data folder counts too: folders listed, being listed and still queued may not pass this
// together.
constexpr size_t kMaxScanFolders = 1000;
constexpr int kMaxScanDepth = 32;

struct ScanFolder {
  std::filesystem::path native;
  std::string path;  // as registered: "." then ".\pac"
  int depth = 1;
};

struct FolderItem {
  std::string lowered;  // the sort key, made once
  std::string name;
  std::filesystem::path native;
  bool folder = false;
};

// The folder's names in byte order of their lower-cased form, so the order never depends on the
// file system.
std::vector<FolderItem> list_folder(const std::filesystem::path& folder) {
  std::vector<FolderItem> items;
  std::error_code ec;
  // An error ends the loop just as the end does, so a folder that cannot be opened gives an empty
  // list.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    bool is_folder = it->is_directory(type_ec);
    if (!is_folder && !it->is_regular_file(type_ec)) {
      continue;
    }
    std::string name = it->path().filename().string();
    // Braces evaluate left to right, so the key is made before name is moved from.
    items.push_back({sjis_lowered(name), std::move(name), it->path(), is_folder});
  }
  // Names that differ only in case have equal keys; the name itself then settles their order.
  std::sort(items.begin(), items.end(), [](const FolderItem& a, const FolderItem& b) {
    return std::tie(a.lowered, a.name) < std::tie(b.lowered, b.name);
  });
  return items;
}

bool ends_with_ignore_case(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         sjis_equal_ignore_case(text.substr(text.size() - tail.size()), tail);
}

// 1 to 9 for update1.mpf to update9.mpf, otherwise 0.
int update_number(std::string_view file_name) {
  // 11 is 6 + 1 + 4: Update3.MPF gives 3, while update10.mpf has 12 bytes and counts as an
  // ordinary pack.
  if (file_name.size() == 11 && sjis_equal_ignore_case(file_name.substr(0, 6), "update") &&
      file_name[6] >= '1' && file_name[6] <= '9' && ends_with_ignore_case(file_name, ".mpf")) {
    return file_name[6] - '0';
  }
  return 0;
}

}  // namespace

// A pack's number is its place in files.packs, and open_packs must grow in step, since the index
// build reads both by that number. Nothing in files changes until the checks have passed.
int register_pack(Engine& engine, const std::string& path, const std::filesystem::path& native,
                  uint64_t base_offset, bool update) {
  FilesState& files = *engine.files;
  if (path.size() > kMaxPathBytes) {
    report(engine, 901040, 1, {path});
    return -2;
  }
  FilePtr f = open_for_reading(native);
  if (!f) {
    report(engine, 901040, 1, {path});
    return -2;
  }
  int64_t length = file_length(f.get());
  uint64_t pack_size = length > 0 && static_cast<uint64_t>(length) > base_offset
                           ? static_cast<uint64_t>(length) - base_offset
                           : 0;
  std::vector<uint8_t> head;
  // Reads no more than the file has, so a pack cut off after its magic gets as far as the header
  // error instead of being ignored.
  if (pack_size < 4 ||
      !read_at(f.get(), base_offset, std::min<uint64_t>(pack_size, kPackHeaderSize), head) ||
      !has_pack_magic(head)) {
    return 0;  // not a pack
  }
  PackHeader header;
  if (!parse_pack_header(head, header)) {
    report_damaged_pack(engine, path, "the header is cut short");
    return -1;
  }
  if (header.version < kPackMinVersion) {
    report(engine, 104120, 1, {path});
    return -1;
  }
  if (const char* why = check_pack_table_bounds(header, pack_size)) {
    report_damaged_pack(engine, path, why);
    return -1;
  }
  // Widened to 64 bits, so that a huge entry_count cannot wrap the sum and slip under the limit.
  if (uint64_t{files.entry_total} + header.entry_count > kMaxPackEntries) {
    report(engine, 104140, 1, {static_cast<int>(kMaxPackEntries)});
    return -1;
  }
  if (files.packs.size() >= kMaxPacks) {
    report(engine, 104130, 1, {static_cast<int>(kMaxPacks)});
    return -1;
  }
  files.entry_total += header.entry_count;
  files.packs.push_back({path, native, base_offset, update});
  files.open_packs.push_back({std::move(f), header.entry_count, header.table_size, pack_size});
  return 0;
}

// Works through a queue, so the data folder's packs are registered before those of its pac folder,
// and those before the packs of a pac inside it. Update packs are only noted on the way and
// registered at the end.
int scan_pack_folders(Engine& engine) {
  FilesState& files = *engine.files;
  std::deque<ScanFolder> folders;
  size_t listed = 0;
  folders.push_back({engine.paths.data_folder, ".", 1});
  while (!folders.empty()) {
    ScanFolder folder = std::move(folders.front());
    folders.pop_front();
    for (const FolderItem& item : list_folder(folder.native)) {
      if (item.folder) {
        // With pack_folder_depth 1 the data folder's pac is entered, but a pac inside that one,
        // found at depth 2, is skipped.
        if (!sjis_equal_ignore_case(item.name, "pac") || folder.depth > files.pack_folder_depth) {
          continue;
        }
        if (listed + folders.size() + 1 >= kMaxScanFolders) {
          report(engine, 104110, 1);
          return -1;
        }
        if (folder.depth >= kMaxScanDepth) {
          report(engine, 104111, 1);
          return -1;
        }
        folders.push_back({item.native, folder.path + "\\" + item.name, folder.depth + 1});
        continue;
      }
      if (item.name.size() < 4 || !ends_with_ignore_case(item.name, ".mpf")) {
        continue;
      }
      std::string path = sjis_lowered(folder.path + "\\" + item.name);
      // Deeper folders are listed later, so an update1.mpf in pac takes the slot from the data
      // folder's.
      if (int n = update_number(item.name)) {
        files.update_slots[static_cast<size_t>(n - 1)] = path;  // a later find replaces it
        files.update_natives[static_cast<size_t>(n - 1)] = item.native;
        continue;
      }
      if (register_pack(engine, path, item.native, 0, false) != 0) {
        return -1;
      }
    }
    listed++;
  }
  // Ascending numbers: update2.mpf is registered after update1.mpf and so hides its entries of the
  // same name. An empty slot is a number not found.
  for (size_t n = 0; n < files.update_slots.size(); n++) {
    if (!files.update_slots[n].empty() &&
        register_pack(engine, files.update_slots[n], files.update_natives[n], 0, true) != 0) {
      return -1;
    }
  }
  return 0;
}

}  // namespace mv
