/*
 * Keeps one file of JPEG pictures in memory and decodes a single entry into a display object on
 * request. The show command may load a new file, show an entry of the set already loaded, or do
 * both in one call, always loading first. The set lives in the graphics state between calls, where
 * the free command empties it and the get command counts its entries. Entries are offsets and
 * sizes into the file's bytes, so the two vectors must be replaced and cleared together.
 */
#include <algorithm>
#include <string>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "core/errors.h"
#include "core/logs.h"
#include "files/load_file.h"
#include "files/pack_writer.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "graphics/graphics_state.h"
#include "graphics/image_set.h"
#include "graphics/picture.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace mv {

namespace {

constexpr int32_t kErrNoObject = 101250;
constexpr int32_t kErrCannotLoad = 104010;

void free_set(ImageSet& set) {
  set.data.clear();
  // Clearing alone would keep the capacity; this asks for the memory of the whole file to be given
  // back.
  set.data.shrink_to_fit();
  set.entries.clear();
}

// Loads and unscrambles a set; false after reporting, the set then empty.
bool load_set(Engine& engine, ImageSet& set, std::string_view file) {
  free_set(set);
  const std::string name = canonical_pack_name(file);
  FileRecord record;
  std::string error;
  // Parsing runs only if the file was loaded.
  if (load_file(engine, record, name, false, true) != 0 ||
      !parse_image_set(record.data, set.entries, error)) {
    if (!error.empty()) {
      write_info_line(engine, "", "image set %s: %s", name.c_str(), error.c_str());
    }
    report_in_script(engine, kErrCannotLoad, 1, {name});
    return false;
  }
  set.data = std::move(record.data);
  for (const ImageSetEntry& e : set.entries) {
    if (e.size > 0) {
      // Done in place and once per load, so show_entry can hand the bytes straight to the JPEG
      // decoder.
      scramble_image_set_entry(std::span<uint8_t>(set.data).subspan(e.offset, static_cast<size_t>(e.size)));
    }
  }
  return true;
}

// Decodes one entry into the object, which takes the picture's size.
int show_entry(Engine& engine, Node* node, DisplayObject& o, const ImageSet& set, int64_t index) {
  const int64_t last = static_cast<int64_t>(set.entries.size()) - 1;
  // An index outside the set takes the nearest entry: of 10 entries, 12 shows number 9 and -1
  // shows number 0. The set must not be empty, which the caller checks.
  const ImageSetEntry& e = set.entries[static_cast<size_t>(std::clamp<int64_t>(index, 0, last))];
  if (e.size <= 0) {
    return 0;
  }
  Picture picture;
  std::span<const uint8_t> bytes(set.data.data() + e.offset, static_cast<size_t>(e.size));
  // Decoded into a separate picture, so a broken entry leaves the object as it was.
  if (decode_jpeg(engine, bytes, "", picture) != 0) {
    return -1;
  }
  mark_dirty_in_parents(node);
  o.width = picture.width;
  o.height = picture.height;
  o.pixels = std::move(picture.pixels);
  // JPEG pictures carry no alpha, so the flag of an earlier picture must not remain.
  o.alpha_channel = 0;
  invalidate_all(o);
  mark_dirty_in_parents(node);
  return 0;
}

}  // namespace

int8_t command_image_set_show(Engine& engine) {
  namespace id = image_set_show_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  Node* node = nullptr;
  if (args.given(id::path)) {
    std::string path;
    if (find_display_node(engine, args.of(id::path).text, node, path) != 0) {
      return -1;
    }
    // Tested before the file is loaded, so a wrong object name does not cost the set in memory.
    if (node == nullptr) {
      report_in_script(engine, kErrNoObject, 1, {command_name(engine), path});
      return -1;
    }
  }
  ImageSet& set = engine.graphics->image_set;
  if (args.given(id::file) && !load_set(engine, set, args.of(id::file).text)) {
    return -1;
  }
  // Without a path there is no object, and the call can still load a set for later use.
  DisplayObject* o = display_object(node);
  if (args.given(id::index) && o != nullptr && !set.entries.empty()) {
    return static_cast<int8_t>(
        show_entry(engine, node, *o, set, static_cast<int32_t>(args.of(id::index).number)));
  }
  return 0;
}

int8_t command_image_set_free(Engine& engine) {
  free_set(engine.graphics->image_set);
  return 0;
}

int8_t command_image_set_get(Engine& engine) {
  namespace id = image_set_get_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id::count) || !args.given(id::result)) {
    return 0;
  }
  const VariableReference& target = args.of(id::result).reference;
  return store_number(engine, target.variable, target.element,
                      static_cast<int64_t>(engine.graphics->image_set.entries.size())) < 0
             ? -1
             : 0;
}

}  // namespace mv
