// FILE: pictures saved from display objects, the file cache, folders, copies, deletions and
// starting files, each when its argument is given, in that order.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "catalog/command_catalog.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/errors.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "platform/dialogs.h"
#include "platform/durable_file.h"
#include "platform/text_encoding.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "system/file_cache.h"
#include "system/picture_writers.h"
#include "system/script_paths.h"
#include "system/system_commands.h"

namespace mv {

namespace {

namespace id = file_arg;
namespace fs = std::filesystem;

constexpr int32_t kErrNoObject = 101250;
constexpr char kFileCreateError[] = "File Create Error.";

// The order matters: save_picture indexes kEndings with these values.
enum class Format { Bmp, Png, Jpeg };

// Being given is not enough: the number must be exactly 1.
bool given_as_one(const DecodedArguments& args, int arg) {
  return args.given(arg) && args.of(arg).number == 1;
}

bool ends_with_ignoring_case(const std::string& name, std::string_view ending) {
  return name.size() >= ending.size() &&
         sjis_equal_ignore_case(std::string_view(name).substr(name.size() - ending.size()), ending);
}

void show_create_error(Engine& engine) {
  platform::MessageBoxRequest box;
  box.caption = "MORVEL";
  box.text = kFileCreateError;
  box.icon = platform::BoxIcon::Error;
  engine.platform.dialogs->message_box(box);
}

// Writes the object's pixels as a picture file; false after showing the failure.
bool save_picture(Engine& engine, const DisplayObject& o, std::string name) {
  const DecodedArguments& args = engine.script->arguments;
  Format format = Format::Png;
  // Later lines win, so jpeg beats png and png beats bmp when several are 1; with none, PNG stays.
  if (given_as_one(args, id::bmp)) format = Format::Bmp;
  if (given_as_one(args, id::png)) format = Format::Png;
  if (given_as_one(args, id::jpeg)) format = Format::Jpeg;
  const bool level_given = args.given(id::level);
  const int64_t level = level_given ? args.of(id::level).number : 0;

  static constexpr const char* kEndings[] = {".bmp", ".png", ".jpg"};
  const char* ending = kEndings[static_cast<int>(format)];
  // The ending is added, not exchanged: as PNG, "shot.bmp" becomes "shot.bmp.png", while
  // "shot.PNG" stays as it is.
  if (!ends_with_ignoring_case(name, ending)) {
    name += ending;
  }
  // Four bytes a pixel: 640 by 480 needs 1228800 bytes.
  const size_t needed = static_cast<size_t>(o.width) * static_cast<size_t>(o.height) * 4;
  std::vector<uint8_t> bytes;
  std::string error;
  bool ok = o.pixels.size() >= needed && o.width > 0 && o.height > 0;
  // Built even when the pixels fall short, so the span is cut to what exists; ok is then false and
  // no encoder sees it.
  PixelsView view{std::span<const uint8_t>(o.pixels.data(), std::min(needed, o.pixels.size())),
                  o.width, o.height};
  if (ok) {
    switch (format) {
      case Format::Bmp:
        bytes = encode_bmp(view);
        break;
      case Format::Png:
        // PNG levels are held to 0..9, so 12 becomes 9; without a level it is 5.
        ok = encode_png(view, level_given ? static_cast<int>(std::clamp<int64_t>(level, 0, 9)) : 5,
                        bytes, error);
        break;
      case Format::Jpeg:
        // JPEG takes its level as 1..100, so 0 becomes 1; without a level it is 90.
        ok = encode_jpeg(view,
                         level_given ? static_cast<int>(std::clamp<int64_t>(level, 1, 100)) : 90,
                         bytes, error);
        break;
    }
  }
  fs::path native;
  // The order carries the rule: the target is touched only after encoding succeeded and the name
  // gave a native path. A failure at any of the three ends in the same message box.
  if (!ok || !script_native_path(engine, name, native, error) ||
      !platform::replace_file(native.string(), bytes, error)) {
    show_create_error(engine);
    return false;
  }
  return true;
}

void copy_file(Engine& engine, const std::string& from, const std::string& to) {
  fs::path source;
  fs::path target;
  std::string why;
  // A path that cannot be mapped ends the copy silently; the reason in why is dropped, and the
  // script command goes on.
  if (!script_native_path(engine, from, source, why) || !script_native_path(engine, to, target, why)) {
    return;
  }
  platform::copy_file_durably(source.string(), target.string(), why);
}

// Parameters split at blanks, double quotes grouping; never handed to a shell.
std::vector<std::string> split_parameters(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false;
  // Tells an empty parameter from no parameter: a pair of quotes with nothing between them sets it
  // and yields an empty string, while a run of blanks yields nothing.
  bool any = false;
  for (char c : text) {
    // Quotes are dropped and may stand inside a word: a"b c"d gives the single parameter ab cd.
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) {
        out.push_back(current);
      }
      current.clear();
      any = false;
    } else {
      current.push_back(c);
      any = true;
    }
  }
  // The last parameter has no blank after it; an unclosed quote simply runs to the end of the
  // text.
  if (any) {
    out.push_back(current);
  }
  return out;
}

bool is_web_address(std::string_view name) {
  for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
    // The size is compared first, so that only names long enough to hold the scheme are compared
    // with it.
    if (name.size() >= scheme.size() && sjis_equal_ignore_case(name.substr(0, scheme.size()), scheme)) {
      return true;
    }
  }
  return false;
}

void start_file(Engine& engine, const std::string& file, bool wait) {
  const DecodedArguments& args = engine.script->arguments;
  std::string error;
  // Addresses must be caught before script_native_path, which would treat them as file names.
  if (is_web_address(file)) {
    engine.platform.shell->open(file, error);
    return;
  }
  fs::path native;
  if (!script_native_path(engine, file, native, error)) {
    return;
  }
  std::error_code ec;
  const fs::perms perms = fs::status(native, ec).permissions();
  // A program is a regular file its owner may execute. Anything else, folders included, goes to
  // the shell's open, where params and wait play no part.
  const bool program = fs::is_regular_file(native, ec) && (perms & fs::perms::owner_exec) != fs::perms::none;
  if (program) {
    std::string params;
    // Without params the text is empty and split_parameters returns an empty list.
    platform::sjis_to_utf8(args.given(id::params) ? args.of(id::params).text : "", params);
    engine.platform.shell->run(native.string(), split_parameters(params), wait, error);
  } else {
    engine.platform.shell->open(native.string(), error);
  }
}

}  // namespace

// Runs the steps in a fixed order on one decoded argument set. A failed cache load, object lookup
// or picture save returns -1 and skips the rest; folder, copy, deletion and start failures are not
// passed on, and the command still returns 0.
int8_t command_file(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  const std::string file = args.given(id::file) ? script_file_name(args.of(id::file).text) : "";
  for (int cache : {id::cache, id::cache2}) {
    const int64_t group = args.given(cache) ? args.of(cache).number : 0;
    // Scripts count groups from 1 and cache_file from 0: 4 becomes 3. A missing argument reads as
    // 0 and, like other numbers out of range, skips the step.
    if (group >= 1 && group <= 4 && cache_file(engine, static_cast<int>(group - 1), file) != 0) {
      return -1;
    }
  }
  if (args.given(id::path)) {
    Node* node = nullptr;
    std::string path;
    if (find_display_node(engine, args.of(id::path).text, node, path) != 0) {
      return -1;
    }
    const DisplayObject* o = display_object(node);
    // A node can be found and yet hold no display object; that case is reported here with the
    // path.
    if (o == nullptr) {
      report_in_script(engine, kErrNoObject, 1, {command_name(engine), path});
      return -1;
    }
    if (!save_picture(engine, *o, file)) {
      return -1;
    }
  }
  const std::string folder = args.given(id::folder) ? script_folder_name(args.of(id::folder).text) : "";
  std::error_code ec;
  std::string why;
  fs::path native;
  // Being given is what counts for mkdir, copy, remove, run and runwait; their values are not
  // looked at.
  if (args.given(id::mkdir) && !folder.empty() && script_native_path(engine, folder, native, why)) {
    // Missing parent folders are made too, and an existing folder is no error.
    fs::create_directories(native, ec);
  }
  if (args.given(id::copy) && args.given(id::file) && args.given(id::dest)) {
    copy_file(engine, file, script_file_name(args.of(id::dest).text));
  }
  if (args.given(id::remove)) {
    // The file branch leaves directories alone; they go only through the folder argument below.
    if (args.given(id::file) && script_native_path(engine, file, native, why) &&
        !fs::is_directory(native, ec)) {
      fs::remove(native, ec);
    }
    if (args.given(id::folder) && script_native_path(engine, folder, native, why) &&
        fs::is_directory(native, ec)) {
      fs::remove(native, ec);  // only an empty folder goes
    }
  }
  if (args.given(id::file) && (args.given(id::run) || args.given(id::runwait))) {
    // Takes the raw argument instead of file, because start_file maps local names itself. With
    // both run and runwait given, it waits.
    start_file(engine, args.of(id::file).text, args.given(id::runwait));  // web addresses keep their case
  }
  return 0;
}

}  // namespace mv
