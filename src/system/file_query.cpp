// FILE_QUERY: whether a folder, file, picture or sound exists, a file's size on disk, and the
// program that opens a file.
#include <filesystem>
#include <string>
#include <system_error>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "files/file_lookup.h"
#include "files/load_file.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "platform/text_encoding.h"
#include "system/script_paths.h"
#include "system/system_commands.h"

namespace mv {

namespace {

namespace id = file_query_arg;
namespace fs = std::filesystem;

// The lookups of load file, without loading: cache, compiler items, loose files (not while the
// archive appended to the executable is in use), packs.
bool found(const Engine& engine, const std::string& name) {
  // The record is scratch space: a lookup counts as a hit when it returns non-zero, and what it
  // filled in is dropped. The first hit ends the chain.
  FileRecord record;
  return find_cached_file(engine, record, name) != 0 ||
         find_compiler_item(engine, record, name) != 0 ||
         (!engine.paths.appended_archive_in_use && find_loose_file(engine, record, name, false) != 0) ||
         find_pack_entry(engine, record, name) != 0;
}

// The name is tried as given, then with each extension added, not swapped in: a picture `bg` is
// looked for as `bg`, `bg.bmp`, `bg.png`, `bg.jpg` and `bg.gif`, while a missing `bg.png` goes on
// to `bg.png.bmp`.
bool found_with(const Engine& engine, const std::string& name,
                std::initializer_list<const char*> extensions) {
  if (found(engine, name)) {
    return true;
  }
  for (const char* e : extensions) {
    if (found(engine, name + e)) {
      return true;
    }
  }
  return false;
}

// The first kind given decides, in the order folder, file, picture, sound. A folder is looked for
// on disk, within the limits of script_native_path; the other three go through found() and may be
// answered from a pack.
int64_t exists(Engine& engine, const DecodedArguments& args) {
  if (args.given(id::folder)) {
    fs::path native;
    std::string why;
    std::error_code ec;
    return script_native_path(engine, script_folder_name(args.of(id::folder).text), native, why) &&
                   fs::is_directory(native, ec)
               ? 1
               : 0;
  }
  if (args.given(id::file)) {
    const std::string name = script_file_name(args.of(id::file).text);
    if (found(engine, name)) {
      return 1;
    }
    // Reached when the four lookups have missed; whatever this reports, the answer stays 0.
    explain_refused_link(engine, name);
    return 0;
  }
  if (args.given(id::image)) {
    return found_with(engine, script_file_name(args.of(id::image).text), {".bmp", ".png", ".jpg", ".gif"});
  }
  if (args.given(id::sound)) {
    return found_with(engine, script_file_name(args.of(id::sound).text), {".ogg", ".wav"});
  }
  return 0;
}

// Looks at the native file alone, so a name that exists() finds in a pack and nowhere else has
// size 0, like a missing file, a folder or a refused path.
int64_t size_on_disk(Engine& engine, const DecodedArguments& args) {
  fs::path native;
  std::string why;
  std::error_code ec;
  if (!args.given(id::file) ||
      !script_native_path(engine, script_file_name(args.of(id::file).text), native, why) ||
      !fs::is_regular_file(native, ec)) {
    return 0;
  }
  const uintmax_t size = fs::file_size(native, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

// The type of the result variable shapes the answer: a text variable gets the program, another
// type gets 0. Without a file, or with a folder, the element is cleared instead.
int store_program(Engine& engine, const DecodedArguments& args, const VariableReference& target) {
  if (args.given(id::folder) || !args.given(id::file)) {
    return clear_element(engine, target.variable, target.element) < 0 ? -1 : 0;
  }
  if (variable_type(engine, target.variable) != kTypeText) {
    return store_number(engine, target.variable, target.element, 0) < 0 ? -1 : 0;
  }
  fs::path native;
  std::string why;
  std::string program;
  if (script_native_path(engine, script_file_name(args.of(id::file).text), native, why)) {
    // Scripts hold Shift-JIS text, so the shell's UTF-8 answer is converted before it is stored. A
    // refused path skips this and stores an empty text.
    platform::utf8_to_sjis(engine.platform.shell->program_for(native.string()), program);
  }
  return store_text(engine, target.variable, target.element, program) < 0 ? -1 : 0;
}

}  // namespace

int8_t command_file_query(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id::result)) {
    return 0;
  }
  const VariableReference& target = args.of(id::result).reference;
  // One question is answered per command, the first one given of exists, size and program. With
  // none of them the result variable keeps its value.
  if (args.given(id::exists)) {
    return store_number(engine, target.variable, target.element, exists(engine, args)) < 0 ? -1 : 0;
  }
  if (args.given(id::size)) {
    return store_number(engine, target.variable, target.element, size_on_disk(engine, args)) < 0 ? -1
                                                                                                 : 0;
  }
  if (args.given(id::program)) {
    return static_cast<int8_t>(store_program(engine, args, target));
  }
  return 0;
}

}  // namespace mv
