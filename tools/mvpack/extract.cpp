// mvpack list and extract: read the table, then (extract) one entry at a time.
#include <cstdio>
#include <iterator>
#include <set>
#include <system_error>

#include "commands.h"
#include "common/sjis.h"
#include "files/pack_entry_bytes.h"
#include "output_file.h"
#include "pack_table.h"

namespace fs = std::filesystem;

namespace mvpack {

namespace {

// The file below `dir` an entry is written to; false for names that would leave it.
bool output_path(const fs::path& dir, const std::string& utf8_name, fs::path& out) {
  out = dir;
  size_t start = 0;
  // Runs one step past the end so that the last part is handled as if a separator followed it:
  // a\b.png becomes a, then b.png, below `dir`.
  for (size_t i = 0; i <= utf8_name.size(); i++) {
    if (i < utf8_name.size() && utf8_name[i] != '\\' && utf8_name[i] != '/') {
      continue;
    }
    std::string part = utf8_name.substr(start, i - start);
    start = i + 1;
    // An empty part comes from a leading, doubled or trailing separator, or from an empty name.
    // Refusing the leading one matters because a name like /x would otherwise look absolute, and
    // ".." would climb out of `dir`.
    if (part.empty() || part == "." || part == "..") {
      return false;
    }
    out /= part;
  }
  return true;
}

const char* fault_text(mv::EntryFault fault) {
  switch (fault) {
    case mv::EntryFault::kNone:
      return "";
    case mv::EntryFault::kUnknownCompression:
      return "unknown compression";
    case mv::EntryFault::kOutsidePack:
      return "its sizes do not fit the pack";
    case mv::EntryFault::kNoMemory:
      return "out of memory";
    case mv::EntryFault::kUnreadable:
      return "cannot be read";
    case mv::EntryFault::kDamaged:
      return "damaged beyond repair";
    case mv::EntryFault::kTooLong:
      return "its stream inflates to more than its plain size";
    case mv::EntryFault::kInflateFailed:
      return "zlib could not inflate it";
  }
  // Reached only by a value that none of the cases covers.
  return "unknown fault";
}

// A name for messages: UTF-8 where it converts, a NUL byte written as \0.
std::string shown(const std::string& sjis) {
  std::string utf8;
  std::string text = utf8_name(sjis, utf8) ? utf8 : sjis;
  // The messages are printed as C strings, which a NUL would cut short. The search can resume at
  // the same place because the two characters put there are not NUL.
  for (size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at)) {
    text.replace(at, 1, "\\0");
  }
  return text;
}

// Compares the paths as text, without asking the file system. Relative to out/a, out/a/b.png is
// b.png and counts as inside, while out/c.png is ../c.png and does not. A path equal to the folder
// counts too.
bool below_any(const fs::path& target, const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    const fs::path inside = target.lexically_relative(folder);
    if (!inside.empty() && *inside.begin() != "..") {
      return true;
    }
  }
  return false;
}

// The folder itself or its nearest ancestor that exists: where creating failed.
fs::path nearest_existing(fs::path folder) {
  std::error_code ec;
  // The last test ends the loop at the root, which is its own parent; a relative path ends by
  // becoming empty.
  while (!folder.empty() && !fs::exists(folder, ec) && folder != folder.parent_path()) {
    folder = folder.parent_path();
  }
  return folder;
}

// A code no word stands for: "?" and the number.
std::string unknown_code(uint8_t code) {
  std::string word = "?";
  word += std::to_string(code);
  return word;
}

std::string type_word(uint8_t type) {
  static const char* const kTypes[] = {"none", "bmp", "png", "jpeg", "gif", "wav", "ogg", "psd"};
  // The code is the index into the words: 7 gives psd, while 8 is past the end and gives ?8.
  return type < std::size(kTypes) ? kTypes[type] : unknown_code(type);
}

std::string compression_word(uint8_t compression) {
  return compression == mv::kCompressionStored ? "stored"
         : compression == mv::kCompressionZlib ? "zlib"
                                               : unknown_code(compression);
}

}  // namespace

int list(const Args& args) {
  if (args.size() != 1) {
    return usage_error("list needs PACK (see mvpack --help)");
  }
  const std::string path(args[0]);
  PackTable table;
  std::string error;
  if (!read_pack_table(path, table, error)) {
    return fail(error);
  }
  const size_t count = table.entries.size();
  std::printf("%s: version %d, %zu %s\n", path.c_str(), table.version, count,
              count == 1 ? "entry" : "entries");
  std::printf("%-5s %-11s %10s %10s %10s %s\n", "type", "compression", "plain", "stored", "offset",
              "name");
  // Every column comes from the table, so a pack with damaged contents can still be listed. Unlike
  // extract, list also shows packs older than the engine reads.
  for (const TableEntry& e : table.entries) {
    const mv::PackEntryFields& f = e.info.fields;
    std::printf("%-5s %-11s %10u %10u %10u %s\n", type_word(e.info.type).c_str(),
                compression_word(f.compression).c_str(), f.plain_size, mv::stored_byte_count(f),
                f.data_offset, shown(e.name).c_str());
  }
  return 0;
}

int extract(const Args& args) {
  if (args.size() != 2) {
    return usage_error("extract needs PACK and DIR (see mvpack --help)");
  }
  const std::string path(args[0]);
  const fs::path dir(args[1]);
  PackTable table;
  std::string error;
  if (!read_pack_table(path, table, error)) {
    return fail(error);
  }
  if (table.version < mv::kPackMinVersion) {
    return fail(path + ": format version " + std::to_string(table.version) +
                " is older than the engine reads (234)");
  }
  std::error_code made;
  fs::create_directories(dir, made);
  if (made || !fs::is_directory(dir, made)) {
    return fail(dir.string() + ": cannot create the output folder (" +
                (made ? made.message() : std::string("a file is in the way")) + ")");
  }
  // Problems with single entries set this to 1 and the loop goes on, so one bad entry does not
  // cost the others.
  int result = 0;
  std::set<std::string> seen;  // lowered: the engine compares names ignoring case
  // Folders that refused a file: said once, and what else would go below them is counted.
  std::vector<fs::path> refused;
  size_t not_written = 0;
  for (const TableEntry& e : table.entries) {
    std::string name;
    const char* fault = entry_name_fault(e);
    if (fault == nullptr && !utf8_name(e.name, name)) {
      fault = "the name is not valid Shift-JIS";
    }
    if (fault != nullptr) {
      result = fail(path + ": [" + shown(e.name) + "]: " + fault + "; skipped");
      continue;
    }
    // The name is recorded before the entry is read, so a later entry of the same name is skipped
    // even when the first turns out to be unreadable.
    if (!seen.insert(mv::sjis_lowered(e.name)).second) {
      result = fail(path + ": [" + name + "]: the same name twice; the second is skipped");
      continue;
    }
    fs::path target;
    if (!output_path(dir, name, target)) {
      result = fail(path + ": [" + name + "]: the name leaves the output folder; skipped");
      continue;
    }
    std::vector<uint8_t> bytes;
    // Read before the check for refused folders, so a damaged entry is reported as damaged even
    // where it could not have been written.
    const mv::EntryReadResult read =
        mv::read_entry_bytes(table.file.get(), 0, table.file_size, e.info.fields, bytes);
    if (read.fault != mv::EntryFault::kNone) {
      result = fail(path + ": [" + name + "]: " + fault_text(read.fault));
      continue;
    }
    if (read.repaired) {
      warn(name + ": repaired");
    }
    if (below_any(target, refused)) {
      not_written++;
      result = 1;
      continue;
    }
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      // Refuses the nearest folder that exists, not just the missing one: if out/a exists but
      // out/a/b cannot be made in it, a later out/a/d.png is only counted.
      refused.push_back(nearest_existing(target.parent_path()));
      result = fail(target.parent_path().string() + ": cannot create (" + ec.message() + ")");
      continue;
    }
    OutputFile out;
    if (!out.open(target, error)) {
      // Only a failed open is held against the folder. After a failed append or commit the next
      // entry there is still tried.
      refused.push_back(target.parent_path());
      result = fail(error);
    } else if (!out.append(bytes, error) || !out.commit(new_file_mode(), error)) {
      result = fail(error);
    }
  }
  if (not_written > 0) {
    // The returned status is not needed, as `result` became 1 when the first of these entries was
    // counted.
    fail(std::to_string(not_written) + (not_written == 1 ? " more entry" : " more entries") +
         " not written for the same reason");
  }
  return result;
}

}  // namespace mvpack
