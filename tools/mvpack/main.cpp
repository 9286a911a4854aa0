// mvpack: packs a game folder into .mpf archives, lists and extracts them, and appends an archive
// to the engine executable.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/byte_reader.h"
#include "common/checksum.h"
#include "common/sjis.h"
#include "files/appended_archive.h"
#include "files/pack_format.h"
#include "files/pack_writer.h"
#include "files/recovery_record.h"
#include "platform/text_encoding.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] =
    "usage:\n"
    "  mvpack create OUT.mpf DIR [--store] [--level N] [--recovery] [--version N]\n"
    "      Packs every file below DIR. Names are the paths relative to DIR, lower case, with '\\'\n"
    "      between folders. --store writes no zlib streams, --level sets the zlib level (1-9,\n"
    "      default 6; 0 stores), --recovery adds a record that repairs one damaged 1 KiB block\n"
    "      per file, --version sets the format version (default 234). Name the pack\n"
    "      update1.mpf ... update9.mpf to make an update pack.\n"
    "  mvpack list PACK\n"
    "      Prints one line per entry: type, compression, plain size, stored size, offset, name.\n"
    "  mvpack extract PACK DIR\n"
    "      Writes every entry below DIR, repairing damaged ones where a record allows.\n"
    "  mvpack append ENGINE PACK OUT\n"
    "      Writes OUT: the engine executable with PACK appended, the only pack it then reads.\n"
    "  mvpack --help\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "mvpack: %s\n", message.c_str());
  return 1;
}

bool read_whole(const fs::path& path, std::vector<uint8_t>& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot open for reading";
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path.string() + ": read error";
    return false;
  }
  return true;
}

bool write_whole(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  fs::path temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = path.string() + ": cannot write";
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    error = path.string() + ": cannot write (" + ec.message() + ")";
    return false;
  }
  return true;
}

bool parse_number(std::string_view text, int lo, int hi, int& out) {
  char* end = nullptr;
  std::string s(text);
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v < lo || v > hi) {
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

int create(const std::vector<std::string_view>& args) {
  std::vector<std::string_view> positional;
  mv::PackWriteOptions options;
  for (size_t i = 0; i < args.size(); i++) {
    std::string_view a = args[i];
    if (a == "--store") {
      options.store = true;
    } else if (a == "--recovery") {
      options.recovery = true;
    } else if (a == "--level" || a == "--version") {
      if (i + 1 >= args.size()) {
        return fail(std::string(a) + " needs a number");
      }
      int value = 0;
      bool level = a == "--level";
      if (!parse_number(args[++i], level ? 0 : INT32_MIN, level ? 9 : INT32_MAX, value)) {
        return fail(std::string(a) + ": " + std::string(args[i]) +
                    (level ? " is not a level from 0 to 9" : " is not a number"));
      }
      (level ? options.level : options.version) = value;
    } else if (a.starts_with("--")) {
      return fail("create: unknown option " + std::string(a));
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    return fail("create needs OUT.mpf and DIR (see mvpack --help)");
  }
  fs::path out_path(positional[0]);
  fs::path dir(positional[1]);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    return fail(dir.string() + ": not a folder");
  }
  fs::path out_full = fs::weakly_canonical(out_path, ec);

  std::vector<mv::PackSource> files;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file() || fs::weakly_canonical(it->path(), ec) == out_full) {
      continue;
    }
    std::string relative = fs::relative(it->path(), dir).generic_string();
    std::string sjis;
    if (!mv::platform::utf8_to_sjis(relative, sjis)) {
      return fail(it->path().string() + ": the name cannot be written in Shift-JIS");
    }
    mv::PackSource file;
    file.name = mv::canonical_pack_name(sjis);
    std::string error;
    if (!read_whole(it->path(), file.data, error)) {
      return fail(error);
    }
    files.push_back(std::move(file));
  }
  if (ec) {
    return fail(dir.string() + ": cannot list (" + ec.message() + ")");
  }
  std::vector<uint8_t> pack;
  std::string error;
  if (!mv::write_pack(std::move(files), options, pack, error)) {
    return fail(dir.string() + ": " + error);
  }
  if (!write_whole(out_path, pack, error)) {
    return fail(error);
  }
  return 0;
}

struct PackEntryView {
  std::string name;
  mv::PackEntryInfo info;
};

bool read_table(const std::string& path, const std::vector<uint8_t>& pack,
                std::vector<PackEntryView>& entries, int32_t& version, std::string& error) {
  mv::PackHeader header;
  if (!mv::has_pack_magic(pack)) {
    error = path + ": not a pack (no MPF magic)";
    return false;
  }
  if (!mv::parse_pack_header(pack, header)) {
    error = path + ": the header is cut short";
    return false;
  }
  version = header.version;
  if (const char* why = mv::check_pack_table_bounds(header, pack.size())) {
    error = path + ": " + why;
    return false;
  }
  mv::ByteReader table(pack.data() + mv::kPackHeaderSize, header.table_size);
  std::string scratch;
  for (uint32_t i = 0; i < header.entry_count; i++) {
    PackEntryView e;
    if (!mv::read_pack_entry(table, mv::kPackHeaderSize, scratch, e.info)) {
      error = path + ": entry " + std::to_string(i) + " runs past the entry table";
      return false;
    }
    e.name = scratch;
    e.info.name = {};
    entries.push_back(std::move(e));
  }
  return true;
}

std::string display_name(const std::string& sjis) {
  std::string utf8;
  return mv::platform::sjis_to_utf8(sjis, utf8) ? utf8 : sjis;
}

int list(const std::vector<std::string_view>& args) {
  if (args.size() != 1) {
    return fail("list needs PACK (see mvpack --help)");
  }
  std::string path(args[0]);
  std::vector<uint8_t> pack;
  std::vector<PackEntryView> entries;
  std::string error;
  int32_t version = 0;
  if (!read_whole(path, pack, error) || !read_table(path, pack, entries, version, error)) {
    return fail(error);
  }
  std::printf("%s: version %d, %zu entries\n", path.c_str(), version, entries.size());
  for (const PackEntryView& e : entries) {
    const mv::PackEntryFields& f = e.info.fields;
    std::printf("%u %u %10u %10u %10u %s\n", e.info.type, f.compression, f.plain_size,
                mv::stored_byte_count(f), f.data_offset, display_name(e.name).c_str());
  }
  return 0;
}

// The entry's bytes after inflating, checked and repaired as the engine does.
bool entry_bytes(const std::vector<uint8_t>& pack, const PackEntryView& e, std::vector<uint8_t>& out,
                 std::string& error) {
  const mv::PackEntryFields& f = e.info.fields;
  if (f.compression != mv::kCompressionStored && f.compression != mv::kCompressionZlib) {
    error = "unknown compression " + std::to_string(f.compression);
    return false;
  }
  if (!mv::entry_data_in_pack(f, pack.size())) {
    error = "its data lies beyond the end of the pack";
    return false;
  }
  uint32_t count = mv::stored_byte_count(f);
  std::vector<uint8_t> stored(pack.begin() + f.data_offset, pack.begin() + f.data_offset + count);
  if (adler32(1, stored.data(), stored.size()) != f.checksum) {
    mv::ByteReader record(pack.data() + f.data_offset + count, pack.size() - f.data_offset - count);
    uint32_t parity_size = record.u32();
    uint32_t blocks = record.u32();
    std::span<const uint8_t> body = record.view(mv::recovery_body_size(blocks));
    if (!record.ok() || parity_size != mv::kRecoveryBlockSize ||
        blocks != mv::recovery_block_count(stored.size())) {
      error = "damaged (checksum mismatch) and no usable recovery record";
      return false;
    }
    mv::repair_blocks(stored, body.first(size_t{blocks} * 2), body.subspan(size_t{blocks} * 2));
    if (adler32(1, stored.data(), stored.size()) != f.checksum) {
      error = "damaged beyond repair";
      return false;
    }
    std::fprintf(stderr, "mvpack: %s: repaired\n", display_name(e.name).c_str());
  }
  if (f.compression == mv::kCompressionStored) {
    out = std::move(stored);
    return true;
  }
  if (f.plain_size > uint64_t{count} * 1032 + 1024) {
    error = "its plain size does not fit its stream";
    return false;
  }
  out.resize(f.plain_size);
  uLongf size = f.plain_size;
  if (uncompress(out.data(), &size, stored.data(), count) != Z_OK || size != f.plain_size) {
    error = "the zlib stream is corrupt";
    return false;
  }
  return true;
}

// The file below `dir` an entry is written to; false for names that would leave it.
bool output_path(const fs::path& dir, const std::string& utf8_name, fs::path& out) {
  out = dir;
  size_t start = 0;
  for (size_t i = 0; i <= utf8_name.size(); i++) {
    if (i < utf8_name.size() && utf8_name[i] != '\\' && utf8_name[i] != '/') {
      continue;
    }
    std::string part = utf8_name.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == "." || part == "..") {
      return false;
    }
    out /= part;
  }
  return true;
}

int extract(const std::vector<std::string_view>& args) {
  if (args.size() != 2) {
    return fail("extract needs PACK and DIR (see mvpack --help)");
  }
  std::string path(args[0]);
  fs::path dir(args[1]);
  std::vector<uint8_t> pack;
  std::vector<PackEntryView> entries;
  std::string error;
  int32_t version = 0;
  if (!read_whole(path, pack, error) || !read_table(path, pack, entries, version, error)) {
    return fail(error);
  }
  int result = 0;
  for (const PackEntryView& e : entries) {
    std::string name = display_name(e.name);
    fs::path target;
    std::vector<uint8_t> bytes;
    if (!output_path(dir, name, target)) {
      result = fail(path + ": [" + name + "]: the name leaves the output folder; skipped");
      continue;
    }
    if (!entry_bytes(pack, e, bytes, error)) {
      result = fail(path + ": [" + name + "]: " + error);
      continue;
    }
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (!write_whole(target, bytes, error)) {
      result = fail(error);
    }
  }
  return result;
}

int append(const std::vector<std::string_view>& args) {
  if (args.size() != 3) {
    return fail("append needs ENGINE, PACK and OUT (see mvpack --help)");
  }
  fs::path engine_path(args[0]);
  std::vector<uint8_t> engine;
  std::vector<uint8_t> pack;
  std::vector<uint8_t> out;
  std::string error;
  if (!read_whole(engine_path, engine, error) || !read_whole(fs::path(args[1]), pack, error)) {
    return fail(error);
  }
  if (!mv::append_archive(std::move(engine), pack, out, error)) {
    return fail(std::string(error.starts_with("the pack") ? args[1] : args[0]) + ": " + error);
  }
  fs::path out_path(args[2]);
  if (!write_whole(out_path, out, error)) {
    return fail(error);
  }
  std::error_code ec;
  fs::permissions(out_path, fs::status(engine_path, ec).permissions(), ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (std::find_if(args.begin(), args.end(), [](std::string_view a) {
        return a == "--help" || a == "-h";
      }) != args.end()) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string_view command = args[0];
  std::vector<std::string_view> rest(args.begin() + 1, args.end());
  if (command == "create") {
    return create(rest);
  }
  if (command == "list") {
    return list(rest);
  }
  if (command == "extract") {
    return extract(rest);
  }
  if (command == "append") {
    return append(rest);
  }
  return fail("unknown command " + std::string(command) + " (see mvpack --help)");
}
