/*
 * Turns a script's name into one that a file source knows. resolve_media_name puts the name into
 * canonical form, builds one or more candidates from it and gives each to look_up, which asks the
 * sources in turn until one answers. The first hit wins, and a failed lookup ends the search at
 * once. `resolved` is written only on a hit, while the record may be changed by a miss too.
 */
#include "graphics/media_name.h"

#include <array>
#include <span>

#include "common/sjis.h"
#include "files/file_lookup.h"
#include "files/file_types.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

// Indexed by extension code; code 0 and codes past the end are skipped.
constexpr std::array<std::string_view, 6> kPictureExtensions = {"",     ".bmp", ".png",
                                                                ".jpg", ".gif", ".avi"};
constexpr std::array<std::string_view, 3> kSoundExtensions = {"", ".wav", ".ogg"};

bool ends_with_extension(std::string_view name, std::span<const std::string_view> extensions) {
  // Entry 0 is left out here, just as code 0 is in the extension loop.
  for (std::string_view ext : extensions.subspan(1)) {
    if (name.ends_with(ext)) {
      return true;
    }
  }
  return false;
}

// One candidate through the sources in load file's order. The source number on a hit, 0 on a
// miss, negative when a lookup failed.
int look_up(const Engine& engine, FileRecord& record, std::string_view name) {
  // Cleared for each candidate, so that nothing from an earlier try carries over.
  record.source = kSourceNone;
  record.type = kFileTypeNone;
  int hit = find_cached_file(engine, record, name);
  if (hit == 0) {
    hit = find_compiler_item(engine, record, name);
    if (hit > 0) {
      record.type = file_type_from_name(name);  // compiler items carry no type of their own
    }
  }
  // Loose files are passed over while an appended archive is in use. A negative hit skips the
  // remaining sources as well, since each is asked only after a plain miss.
  if (hit == 0 && !engine.paths.appended_archive_in_use) {
    hit = find_loose_file(engine, record, name, true);
  }
  if (hit == 0) {
    hit = find_pack_entry(engine, record, name);
  }
  if (hit > 0) {
    record.source = static_cast<int8_t>(hit);
  }
  return hit;
}

}  // namespace

int resolve_media_name(Engine& engine, std::string_view name, MediaKind kind, FileRecord& record,
                       std::string& resolved) {
  std::string canonical;
  if (normalise_path(engine, name, "", true, canonical) < 0) {
    return -1;
  }
  // Must respect two-byte characters: in Shift-JIS the second byte can fall in the range A to Z,
  // and changing it would give another character. Lower case also lets the name match the
  // extension tables.
  sjis_lower_ascii(canonical);
  sjis_replace_byte(canonical, '/', '\\');

  std::span<const std::string_view> extensions = kPictureExtensions;
  std::span<const uint8_t> order = engine.script->config.image_extension_order;
  if (kind == kMediaSound) {
    extensions = kSoundExtensions;
    order = engine.script->config.sound_extension_order;
  }

  // A name with a known extension gets one try and no substitutes. Any other dot is part of the
  // name: with order 3, 2, "BG/Sky.v2" is tried as "bg\sky.v2.jpg", then "bg\sky.v2.png".
  if (ends_with_extension(canonical, extensions)) {
    int hit = look_up(engine, record, canonical);
    if (hit > 0) {
      resolved = canonical;
    }
    return hit < 0 ? -1 : (hit > 0 ? 0 : 1);
  }
  for (uint8_t code : order) {
    if (code == 0 || code >= extensions.size()) {
      continue;
    }
    std::string candidate = canonical;
    candidate.append(extensions[code]);
    int hit = look_up(engine, record, candidate);
    if (hit < 0) {
      return -1;
    }
    if (hit > 0) {
      resolved = std::move(candidate);
      return 0;
    }
  }
  return 1;
}

}  // namespace mv
