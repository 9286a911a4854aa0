/*
 * Warns about media that scripts refer to but the game does not have. The names of all files found
 * in the game folder and of the entries in its packs are gathered once into a set. Each reference
 * is then expanded into the names to try, and one hit is enough. Both sides pass through
 * canonical_pack_name(), which is why plain string lookup works. Unreadable packs are passed over
 * without a message.
 */
#include "media_check.h"

#include <array>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "code_page.h"
#include "common/byte_reader.h"
#include "common/sjis.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "files/pack_writer.h"

namespace mv::mvcc {

namespace {

// Indexed by the configuration's extension codes, as the engine's resolver reads them.
constexpr std::array<std::string_view, 6> kPictureExtensions = {"",     ".bmp", ".png",
                                                                ".jpg", ".gif", ".avi"};
constexpr std::array<std::string_view, 3> kSoundExtensions = {"", ".wav", ".ogg"};

// Entry names of one pack, canonical; a pack that does not read adds nothing.
void add_pack_names(const std::filesystem::path& path, std::set<std::string>& names) {
  FilePtr f = open_for_reading(path);
  std::vector<uint8_t> head;
  PackHeader header;
  // The order matters, as each test relies on the one before: the header bytes are read,
  // recognised, parsed, and only then are the table bounds compared with the file's length.
  if (!f || !read_at(f.get(), 0, kPackHeaderSize, head) || !has_pack_magic(head) ||
      !parse_pack_header(head, header) ||
      check_pack_table_bounds(header, static_cast<uint64_t>(file_length(f.get()))) != nullptr) {
    return;
  }
  std::vector<uint8_t> table;
  // The size comes from the file itself; it is used only after the bounds check has accepted it.
  if (!read_at(f.get(), kPackHeaderSize, header.table_size, table)) return;
  ByteReader reader(table.data(), table.size());
  std::string scratch;
  for (uint32_t i = 0; i < header.entry_count; i++) {
    PackEntryInfo entry;
    // Names read before a broken entry stay in the set.
    if (!read_pack_entry(reader, kPackHeaderSize, scratch, entry)) return;
    names.insert(canonical_pack_name(scratch));
  }
}

// Every file of the game folder (as canonical code-page-932 names) and every entry of its packs.
std::set<std::string> game_file_names(const std::filesystem::path& game_dir) {
  std::set<std::string> names;
  Cp932Encoder encoder;
  // Passing an error code keeps the directory walk from throwing; a failed step ends the walk with
  // the names found so far.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(game_dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // A pack adds its entries here and, like any other file, its own name below.
    if (it->path().extension() == ".mpf") add_pack_names(it->path(), names);
    std::string relative = std::filesystem::relative(it->path(), game_dir, ec).generic_string();
    // encode() needs somewhere to report. A file name that code page 932 cannot express is left
    // out of the set, and its message is dropped.
    Diagnostics ignored;
    std::string sjis;
    if (encoder.encode(relative, {}, ignored, sjis)) names.insert(canonical_pack_name(sjis));
  }
  return names;
}

bool has_extension(std::string_view name, std::span<const std::string_view> extensions) {
  // Skips entry 0, the empty extension, because every name ends with an empty string.
  for (std::string_view ext : extensions.subspan(1)) {
    if (name.ends_with(ext)) return true;
  }
  return false;
}

// The names the engine would try for a reference, in its order.
std::vector<std::string> candidates(const MediaReference& ref, const build::Configuration& config) {
  std::string canonical = canonical_pack_name(ref.name);
  while (canonical.starts_with(".\\")) canonical.erase(0, 2);
  // Movies are looked up by the name as given, with no extension added.
  if (ref.kind == MediaReference::Kind::Movie) return {canonical};
  const bool picture = ref.kind == MediaReference::Kind::Picture;
  std::span<const std::string_view> extensions =
      picture ? std::span<const std::string_view>(kPictureExtensions)
              : std::span<const std::string_view>(kSoundExtensions);
  // A name that already has a known extension is tried alone, without the configured order.
  if (has_extension(canonical, extensions)) return {canonical};
  std::vector<std::string> out;
  std::span<const uint8_t> order = picture ? std::span<const uint8_t>(config.image_extension_order).first(5)
                                           : std::span<const uint8_t>(config.sound_extension_order).first(2);
  for (uint8_t code : order) {
    // Codes are indices into the extension table. With picture codes 2, 1 the name "face" gives
    // "face.png", then "face.bmp". Code 0 and codes beyond the table add nothing, so the list can
    // end up empty and the reference then counts as missing.
    if (code != 0 && code < extensions.size()) out.push_back(canonical + std::string(extensions[code]));
  }
  return out;
}

}  // namespace

size_t check_media_names(CompileResult& result, const std::filesystem::path& game_dir) {
  // Built once before the loop, since it walks the whole folder and opens its packs.
  const std::set<std::string> names = game_file_names(game_dir);
  size_t missing = 0;
  for (const MediaReference& ref : result.media) {
    std::vector<std::string> tried = candidates(ref, result.configuration);
    bool found = false;
    for (const std::string& name : tried) found = found || names.count(name) != 0;
    if (found) continue;
    missing++;
    const char* what = ref.kind == MediaReference::Kind::Picture ? "picture"
                       : ref.kind == MediaReference::Kind::Sound ? "sound"
                                                                 : "movie";
    std::string list;
    for (const std::string& name : tried) list += (list.empty() ? "" : ", ") + name;
    // Reported as a warning, so error_count() does not change; the caller learns the number of
    // missing names from the return value.
    result.diagnostics.warning(ref.pos, std::string(what) + " '" + ref.name +
                                            "' is not in the game folder or its packs (looked for " +
                                            list + ")");
  }
  return missing;
}

}  // namespace mv::mvcc
