/*
 * Turns the place arguments of a movie or Flash command into a stored file and rectangle, and
 * finds the file on disk. The rectangle is combined first, then a given name is checked, and only
 * a readable file is stored and brings in the window defaults. A negative result means the error
 * has been reported.
 */
#include "sound/movie_arguments.h"

#include <fstream>

#include "common/sjis.h"
#include "core/engine.h"
#include "core/errors.h"
#include "files/native_path.h"
#include "files/pack_writer.h"
#include "script/arguments.h"
#include "script/variables.h"
#include "ui/ui_state.h"

namespace mv {

namespace {

constexpr int32_t kErrFileMissing = 104060;
constexpr size_t kNameLimit = 260;

void combine(const DecodedArguments& args, int id, int64_t& value) {
  if (args.given(id)) {
    const ArgumentSlot& slot = args.of(id);
    apply_integer_operator(value, slot.operator_kind, slot.number);
  }
}

}  // namespace

int take_place_arguments(Engine& engine, const DecodedArguments& args, const PlaceArgumentIds& ids,
                         ShownPlace& place) {
  // These changes stay even when the file check below fails and the call returns -1.
  combine(args, ids.left, place.left);
  combine(args, ids.top, place.top);
  combine(args, ids.width, place.width);
  combine(args, ids.height, place.height);
  if (!args.given(ids.file)) {
    return 0;
  }
  const std::string name = canonical_pack_name(args.of(ids.file).text);
  if (!readable_movie_file(engine, name)) {
    report_in_script(engine, kErrFileMissing, 1, {name});
    return -1;
  }
  place.file = std::string(sjis_prefix(name, kNameLimit));
  const WindowRecord& main = engine.ui->windows.records[0];
  // In a 640 by 480 window, naming a file with only a left argument keeps the combined left and
  // gives top 0, width 640 and height 480.
  if (!args.given(ids.left)) place.left = 0;
  if (!args.given(ids.top)) place.top = 0;
  if (!args.given(ids.width)) place.width = main.client_width;
  if (!args.given(ids.height)) place.height = main.client_height;
  return 1;
}

std::optional<std::filesystem::path> readable_movie_file(Engine& engine, const std::string& name) {
  auto path = find_native_path(engine.paths.data_folder, name, !engine.paths.allow_outside_files);
  std::error_code ec;
  // With an error code the test yields false instead of throwing; it also rejects folders, which
  // some systems let a stream open.
  if (!path || !std::filesystem::is_regular_file(*path, ec) ||
      !std::ifstream(*path, std::ios::binary).good()) {
    return std::nullopt;
  }
  return path;
}

}  // namespace mv
