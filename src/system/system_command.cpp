// SYSTEM: the installer and desktop functions chosen by number, and REG_READ.
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "catalog/command_catalog.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/logs.h"
#include "files/engine_settings.h"
#include "files/load_file.h"
#include "files/native_path.h"
#include "platform/dialogs.h"
#include "platform/durable_file.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/text_encoding.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "system/background_copy.h"
#include "system/circles.h"
#include "system/script_paths.h"
#include "system/shortcuts.h"
#include "system/system_commands.h"
#include "system/system_state.h"
#include "ui/text_box.h"
#include "ui/ui_state.h"
#include "ui/window_records.h"

namespace mv {

namespace {

namespace id = system_arg;
namespace fs = std::filesystem;

// 壁紙をコピーできませんでした。
constexpr char kWallpaperCopyFailed[] =
    "\x95\xC7\x8E\x86\x82\xF0\x83R\x83s\x81[\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82"
    "\xB5\x82\xBD\x81" "B";
// レジストリを作成出来ませんでした.
constexpr char kRegistryWriteFailed[] =
    "\x83\x8C\x83W\x83X\x83g\x83\x8A\x82\xF0\x8D\xEC\x90\xAC\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1"
    "\x82\xC5\x82\xB5\x82\xBD.";
// 確認 / クイックセーブしました。
constexpr char kConfirmTitle[] = "\x8Am\x94" "F";
// The literals are split where a letter such as C or b follows a hex escape; joined, the compiler
// would read that letter as another digit of the escape.
constexpr char kQuickSaved[] =
    "\x83N\x83" "C\x83" "b\x83N\x83Z\x81[\x83u\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B";
// インストールするフォルダを選択して下さい。\r\n選択したフォルダの下にフォルダを作ります。
constexpr char kChooseFolderTitle[] =
    "\x83" "C\x83\x93\x83X\x83g\x81[\x83\x8B\x82\xB7\x82\xE9\x83t\x83H\x83\x8B\x83_\x82\xF0\x91I"
    "\x91\xF0\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B\r\n\x91I\x91\xF0\x82\xB5\x82\xBD"
    "\x83t\x83H\x83\x8B\x83_\x82\xCC\x89\xBA\x82\xC9\x83t\x83H\x83\x8B\x83_\x82\xF0\x8D\xEC\x82"
    "\xE8\x82\xDC\x82\xB7\x81" "B";

// Both roots end with the separator, because S1 is appended to them directly.
constexpr char kUserRoot[] = "HKEY_CURRENT_USER\\";
constexpr char kMachineRoot[] = "HKEY_LOCAL_MACHINE\\";
constexpr size_t kFileListLimit = 2000;

// What the functions below need of one SYSTEM command: the engine and its decoded arguments, held
// by reference for the length of the call. The accessors stand in for arguments a script left out,
// with an empty text or 0, so the functions need not test for them.
struct Call {
  Engine& engine;
  const DecodedArguments& args;

  // A text argument with '/' turned into '\\'.
  std::string text(int arg) const {
    std::string t = args.given(arg) ? args.of(arg).text : "";
    sjis_replace_byte(t, '/', '\\');
    return t;
  }
  int64_t number(int arg) const { return args.given(arg) ? args.of(arg).number : 0; }

  // Without a result argument the value is dropped and the call still succeeds; -1 is kept for a
  // store that fails.
  int store(int64_t value) const {
    if (!args.given(id::result)) return 0;
    const VariableReference& r = args.of(id::result).reference;
    return store_number(engine, r.variable, r.element, value) < 0 ? -1 : 0;
  }
  int store(std::string_view value) const {
    if (!args.given(id::result)) return 0;
    const VariableReference& r = args.of(id::result).reference;
    return store_text(engine, r.variable, r.element, value) < 0 ? -1 : 0;
  }
  // A folder, in the form scripts give their own names.
  int store_folder(const fs::path& folder) const { return store(script_folder_text(folder)); }

  // A script path inside the game's folders, or nothing (the reason is in the log).
  bool native(int arg, fs::path& out) const {
    std::string why;
    return script_native_path(engine, text(arg), out, why);
  }

  void box(const char* caption, const char* message) const {
    platform::MessageBoxRequest request;
    request.caption = caption;
    request.text = message;
    engine.platform.dialogs->message_box(request);
  }
};

std::string utf8_of(std::string_view sjis) {
  std::string out;
  platform::sjis_to_utf8(sjis, out);
  return out;
}

// The file is replaced as a whole, so a second call leaves one line, not two. The text stays in
// the script's encoding, and a refused path or a failed write still returns 0.
int write_text_line(const Call& c) {
  fs::path file;
  if (!c.native(id::s1, file)) return 0;
  const std::string line = c.text(id::s2) + "\r\n";
  std::string error;
  platform::replace_file(file.string(), {reinterpret_cast<const uint8_t*>(line.data()), line.size()},
                         error);
  return 0;
}

int export_file(const Call& c) {
  FileRecord record;
  fs::path target;
  std::string name = c.text(id::s1);
  // Together with the separators changed by text(), this gives the lower-case form that the file
  // lookups use. The target is checked before loading, so a refused one costs no load.
  sjis_lower_ascii(name);
  if (!c.native(id::s2, target) || load_file(c.engine, record, name, true, true) != 0) {
    return 0;
  }
  std::string error;
  platform::replace_file(target.string(), record.data, error);
  return 0;
}

// Names in the order Windows lists a folder: letters compared as upper case (so `_` follows
// them), then byte by byte, the second byte of a double-byte character as it is.
void sort_as_windows_lists(std::vector<std::string>& names) {
  auto key = [](const std::string& name) {
    std::string k = name;
    // Steps by whole characters, because the second byte of a double-byte character may lie
    // between 'a' and 'z' and must not be changed.
    for (size_t i = 0; i < k.size(); i += sjis_char_size(k, i)) {
      if (k[i] >= 'a' && k[i] <= 'z') k[i] = static_cast<char>(k[i] - 'a' + 'A');
    }
    return k;
  };
  auto before = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      // Where char is signed, bytes from 0x80 up would otherwise count as negative and put
      // Japanese names ahead of ASCII ones.
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    const std::string ka = key(a);
    const std::string kb = key(b);
    // Names that differ in case alone have equal keys; their own bytes then decide, so `A.txt`
    // comes before `a.txt` whatever order the folder was read in.
    return ka != kb ? before(ka, kb) : before(a, b);
  });
}

// The names in the data folder's `comic` folder, for system variables 14 and 15.
int refresh_file_list(const Call& c) {
  SystemState& s = *c.engine.system;
  // Cleared first, so a refused or missing folder leaves an empty list and a count of 0 rather
  // than the names of an earlier call.
  s.file_list.clear();
  std::error_code ec;
  fs::path folder;
  std::string why;
  if (script_native_path(c.engine, "comic", folder, why)) {
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string sjis;
      platform::utf8_to_sjis(it->path().filename().string(), sjis);
      s.file_list.push_back(sjis);
    }
  }
  // The first names of the listing, as Windows would give them.
  sort_as_windows_lists(s.file_list);
  // Cut after sorting, since a directory is read in no fixed order and cutting earlier would keep
  // an arbitrary 2000 names.
  if (s.file_list.size() > kFileListLimit) s.file_list.resize(kFileListLimit);
  // The count is a separate field that scripts may overwrite; each refresh sets it back to the
  // real length.
  s.file_list_count = static_cast<int64_t>(s.file_list.size());
  return 0;
}

int free_space(const Call& c) {
  fs::path path;
  // An installer asks about a drive ("C:\\"); the game's own disk is the one it would use here.
  if (names_drive(c.text(id::s1))) {
    path = c.engine.paths.data_folder;
  } else if (!c.native(id::s1, path)) {
    return c.store(0);
  }
  // The disk is the one of the nearest folder that exists.
  std::error_code ec;
  // An installer may ask about a folder it has yet to create: for `/g/new/sub` with just `/g`
  // present, the loop climbs two levels. The root is its own parent, which ends the climb there.
  while (!path.empty() && !fs::exists(path, ec) && path != path.parent_path()) {
    path = path.parent_path();
  }
  struct statvfs info {};
  if (statvfs(path.c_str(), &info) != 0) return c.store(0);
  // Blocks open to ordinary users times the block size in bytes: 1000 blocks of 4096 give 4096000.
  return c.store(static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize));
}

// S1 is the key below `root`, S2 the value's name and S3 its data. The data is read without
// text(), so a '/' in it is kept. A failed write shows a box, yet the script goes on with 0.
int registry_set(const Call& c, const char* root) {
  if (!c.engine.platform.registry->write(std::string(root) + c.text(id::s1), c.text(id::s2),
                                         c.args.given(id::s3) ? c.args.of(id::s3).text : "")) {
    c.box("MORVEL", kRegistryWriteFailed);
  }
  return 0;
}

// The picture is copied into the user's data folder first and the desktop is pointed at the copy,
// so the wallpaper does not depend on the game's own file. When the copy fails, the settings are
// left alone.
int wallpaper(const Call& c) {
  const fs::path folder = fs::path(platform::user_data_folder()) / "MORVEL_WALLPAPER";
  const fs::path copy = folder / "MORVEL_Wall.bmp";
  fs::path source;
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string error;
  if (!c.native(id::s1, source) || !platform::copy_file_durably(source.string(), copy.string(), error)) {
    c.box("MORVEL", kWallpaperCopyFailed);
    return 0;
  }
  if (c.text(id::s1).empty()) return 0;
  // Pairs of TileWallpaper and WallpaperStyle, indexed by N1: 0 centres, 1 tiles, 2 stretches.
  // kOptions below must keep the same order; a number outside 0 to 2 counts as 0 in both.
  static constexpr const char* kStyles[][2] = {{"0", "0"}, {"1", "0"}, {"0", "2"}};
  const int64_t style = c.number(id::n1);
  const auto& s = kStyles[style >= 0 && style <= 2 ? style : 0];
  platform::Registry& registry = *c.engine.platform.registry;
  registry.write("HKEY_CURRENT_USER\\Control Panel\\desktop", "TileWallpaper", s[0]);
  registry.write("HKEY_CURRENT_USER\\Control Panel\\desktop", "WallpaperStyle", s[1]);
  // Desktops that keep the picture in a setting (GNOME and its relatives).
  static constexpr const char* kOptions[] = {"centered", "wallpaper", "stretched"};
  const std::string uri = "file://" + copy.string();
  // The light and the dark setting both get the picture, so it shows under either colour scheme.
  // Failures are ignored, as a desktop may lack gsettings or these keys.
  c.engine.platform.shell->run("gsettings", {"set", "org.gnome.desktop.background", "picture-uri", uri}, true, error);
  c.engine.platform.shell->run("gsettings", {"set", "org.gnome.desktop.background", "picture-uri-dark", uri}, true, error);
  c.engine.platform.shell->run("gsettings", {"set", "org.gnome.desktop.background", "picture-options",
                                             kOptions[style >= 0 && style <= 2 ? style : 0]}, true, error);
  return 0;
}

// `base` and the elements of `name` below it, as the applications menu's folders nest; `..`
// would leave it.
bool nested_in(const Call& c, fs::path base, const std::string& name, fs::path& out) {
  // Converted before splitting, for a Shift-JIS character may contain the byte of '\\'. The
  // callers pass names from text(), where '/' is already '\\'; an element starting with '/' would
  // make `/=` discard `base`.
  const std::string utf8 = utf8_of(name);
  size_t start = 0;
  while (start <= utf8.size()) {
    // The last element has no separator after it, so its end is the end of the text. `Maker\\Game`
    // gives `Maker` from 0 to 5 and `Game` from 6 to 10; `start` then becomes 11 and the loop
    // ends.
    const size_t end = std::min(utf8.find('\\', start), utf8.size());
    const std::string e = utf8.substr(start, end - start);
    start = end + 1;
    if (e == "..") {
      write_info_line(c.engine, "ERR", "the entry %s leaves its menu or the desktop; name one inside",
                      name.c_str());
      return false;
    }
    if (!e.empty() && e != ".") {
      base /= e;
    }
  }
  out = std::move(base);
  return true;
}

// The desktop entry of 10013 to 10016: menu folder S1 and name S2, or the desktop and name S1.
bool shortcut_file(const Call& c, bool in_menu, fs::path& file) {
  const fs::path base = in_menu ? applications_folder() : desktop_folder();
  // An empty S1 leaves a leading separator, which nested_in skips, so the entry then sits directly
  // in the menu.
  const std::string name = in_menu ? c.text(id::s1) + "\\" + c.text(id::s2) : c.text(id::s1);
  // A name with no real element yields `base` itself and is turned down. The path has no
  // `.desktop` yet; write_shortcut and remove_shortcut add it.
  return nested_in(c, base, name, file) && file != base;
}

// The target is S3 for a menu entry, whose first two texts name the entry, and S2 for one on the
// desktop. A positive N1 leaves the working folder out of the entry.
int shortcut(const Call& c, bool in_menu) {
  fs::path target;
  fs::path file;
  if (!c.native(in_menu ? id::s3 : id::s2, target) || !shortcut_file(c, in_menu, file)) return 0;
  write_shortcut(file.parent_path(), file.filename().string(), target, c.number(id::n1) > 0);
  return 0;
}

int remove_shortcut(const Call& c, bool in_menu) {
  fs::path file;
  if (!shortcut_file(c, in_menu, file)) return 0;
  std::error_code ec;
  // The extension is appended as text, as write_shortcut does it; replacing an extension would
  // turn `Game 1.0` into `Game 1.desktop`.
  fs::remove(file.string() + ".desktop", ec);
  return 0;
}

int remove_folder(const fs::path& folder) {
  std::error_code ec;
  // Keeps a plain file of that name from being deleted, since fs::remove would take it as well.
  if (fs::is_directory(folder, ec)) {
    fs::remove(folder, ec);  // only an empty folder goes
  }
  return 0;
}

// Asking for the state also moves the copy forward, so a script that polls in a loop drives a copy
// done in steps. The lock covers just the reading of the field; advancing and storing happen
// outside it.
int copy_state(const Call& c, int function) {
  BackgroundCopy& copy = c.engine.system->copy;
  advance_background_copy(c.engine);
  int64_t value = 0;
  {
    EngineLockGuard guard(c.engine.lock);
    switch (function) {
      case 10002: value = copy.state; break;
      case 10003: value = copy.total; break;
      case 10004: value = copy.copied; break;
      case 10006: value = copy.crc; break;
      default: break;
    }
  }
  return c.store(value);
}

// The elements of an array variable from the one an argument names to its end; empty when the
// argument names no element of an array of that type.
template <class T>
std::span<T> elements_from(const Call& c, int arg, uint8_t type, std::vector<T> Variable::*values) {
  // The span points into the variable's own storage, so what is written through it lands in the
  // script's array, and it must not outlive a resize of that array.
  if (!c.args.given(arg)) return {};
  const VariableReference& r = c.args.of(arg).reference;
  std::vector<Variable>& variables = c.engine.script->variables;
  if (!r.seen || r.variable < kFirstUserVariable || static_cast<size_t>(r.variable) >= variables.size()) {
    return {};
  }
  Variable& v = variables[static_cast<size_t>(r.variable)];
  std::vector<T>& all = v.*values;
  // An element equal to the size is let through and gives an empty span. In an array of 10,
  // element 4 gives the 6 elements from 4 to 9. The type is tested because `values` has to be the
  // member that this type uses.
  if (v.type != type || r.element < 0 || static_cast<size_t>(r.element) > all.size()) return {};
  return std::span<T>(all).subspan(static_cast<size_t>(r.element));
}

// n1, n2: x and y (real arrays), n3: active flags, n4: radii (real), result: move counters.
int circles(const Call& c) {
  // The result argument is used here as an array to work on, like the other four, and not as the
  // place for a single value through store().
  resolve_circle_overlaps({elements_from(c, id::n1, kTypeReal, &Variable::reals),
                           elements_from(c, id::n2, kTypeReal, &Variable::reals),
                           elements_from(c, id::n3, kTypeInteger, &Variable::integers),
                           elements_from(c, id::n4, kTypeReal, &Variable::reals),
                           elements_from(c, id::result, kTypeInteger, &Variable::integers)});
  return 0;
}

// Dispatches on the function number. A refused path or a failed file operation is passed over with
// 0, so the script runs on; -1 comes from a result that could not be stored or a registry deletion
// that failed. An unknown number does nothing and returns 0.
int run_function(const Call& c, int64_t function) {
  Engine& engine = c.engine;
  fs::path path;
  std::error_code ec;
  std::string error;
  switch (function) {
    case 1: return c.store(502);
    case 10: c.box("MORVEL", "COM:10 Deleted."); return 0;
    case 30: c.box("MORVEL", "COM:30 Deleted."); return 0;
    case 31: c.box("MORVEL", "COM:31 Deleted."); return 0;
    case 11:
      if (c.native(id::s1, path)) fs::create_directories(path, ec);
      return 0;
    case 12: return export_file(c);
    case 15: return write_text_line(c);
    case 21: return refresh_file_list(c);
    case 32:
      // Changes the working folder of the whole process, not just of the script.
      if (c.native(id::s1, path)) fs::current_path(path, ec);
      return 0;
    case 33: {
      const std::string key = kUserRoot + c.text(id::s1);
      // Both deletions are carried out before their outcomes are combined, and one success is
      // enough. The value goes first, while its key still exists.
      const bool value = engine.platform.registry->delete_value(key, c.text(id::s2));
      const bool whole = engine.platform.registry->delete_key(key);
      return value || whole ? 0 : -1;
    }
    case 34: return free_space(c);
    case 36: return engine.platform.registry->delete_value(kMachineRoot + c.text(id::s1), c.text(id::s2)) ? 0 : -1;
    case 37: return engine.platform.registry->delete_key(kMachineRoot + c.text(id::s1)) ? 0 : -1;
    // The effective user counts, so a game started through sudo reports 1.
    case 38: return c.store(geteuid() == 0 ? 1 : 0);
    case 40: return wallpaper(c);
    case 41: {
      // Ten ticks of 100 ms, then it closes by itself.
      platform::MessageBoxRequest request{.caption = kConfirmTitle, .text = kQuickSaved};
      request.close_after_ms = 1000;
      engine.platform.dialogs->message_box(request);
      return 0;
    }
    case 45:
      // A window the player is looking at needs no flashing.
      if (engine.ui->windows.records[0].active == 0) {
        engine.platform.dialogs->flash_taskbar(static_cast<uint32_t>(c.number(id::n1)),
                                               static_cast<uint32_t>(c.number(id::n2)));
      }
      return 0;
    case 51: write_debug_line(engine, c.args.given(id::s1) ? c.args.of(id::s1).text : ""); return 0;
    case 100: show_window(engine, 0, false); return 0;
    case 110: show_window(engine, 0, true); return 0;
    // The text is taken without text(), which would turn each '/' of a web address into '\\'.
    case 120: engine.platform.shell->open(utf8_of(c.args.given(id::s1) ? c.args.of(id::s1).text : ""), error); return 0;
    case 10001: {
      fs::path from;
      fs::path to;
      // Both paths must be allowed before anything starts. The script then follows the copy with
      // 10002 to 10006.
      if (c.native(id::s1, from) && c.native(id::s2, to)) start_background_copy(engine, from, to);
      return 0;
    }
    case 10002: case 10003: case 10004: case 10006: return copy_state(c, static_cast<int>(function));
    case 10005:
      engine.system->copy.cancel = true;
      advance_background_copy(engine);  // a stepped copy stops at its next chunk too
      return 0;
    case 10011: return registry_set(c, kUserRoot);
    case 10012: return registry_set(c, kMachineRoot);
    case 10013: return shortcut(c, true);
    case 10014: return shortcut(c, false);
    case 10015: return remove_shortcut(c, true);
    case 10016: return remove_shortcut(c, false);
    case 10018:
      // An empty S1 resolves to the applications menu itself, which must not be removed; the
      // comparison rules that out.
      return nested_in(c, applications_folder(), c.text(id::s1), path) && path != applications_folder()
                 ? remove_folder(path)
                 : 0;
    case 10019: return c.native(id::s1, path) ? remove_folder(path) : 0;
    case 10021: return c.store(std::string_view());  // no drive letters here
    case 10031: return c.store(std::string_view());  // there is no Windows folder
    case 10032: return c.store_folder("/opt/");
    // Appending an empty element gives the path its trailing separator, in keeping with the folder
    // names scripts use.
    case 10033: return c.store_folder(fs::path(platform::documents_folder()) / "");
    case 10101: {
      std::string start = utf8_of(c.text(id::s1));
      // Replaced after the conversion to UTF-8, where a '\\' byte cannot be half of a character.
      // The start folder goes to the dialog as it is, without the check of script_native_path.
      std::replace(start.begin(), start.end(), '\\', '/');
      return c.store_folder(engine.platform.dialogs->choose_folder(kChooseFolderTitle, start));
    }
    case 10102:
      open_text_box(engine, static_cast<int32_t>(c.number(id::n1)), static_cast<int32_t>(c.number(id::n2)),
                    static_cast<int32_t>(c.number(id::n3)), static_cast<int32_t>(c.number(id::n4)),
                    c.text(id::s1));
      return 0;
    case 10103: close_text_box(engine); return 0;
    case 10104: set_text_box_text(engine, c.text(id::s1)); return 0;
    case 10105: return c.store(std::string_view(engine.ui->text_box.text));
    case 20005: focus_text_box(engine, true); return 0;
    case 20006: focus_text_box(engine, false); return 0;
    case 20011: engine.system->engine_flag = true; return 0;
    case 20012: engine.system->engine_flag = false; return 0;
    case 20021: return c.store(engine.settings->system_flag);
    case 30001: return circles(c);
    default: return 0;
  }
}

}  // namespace

int8_t command_system(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id::function)) {
    return 0;
  }
  // run_function returns 0 or -1, so narrowing to int8_t loses nothing.
  return static_cast<int8_t>(run_function({engine, args}, args.of(id::function).number));
}

int8_t command_reg_read(Engine& engine) {
  namespace rid = reg_read_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  const std::string key = args.given(rid::key) ? args.of(rid::key).text : "";
  static constexpr const char* kRoots[] = {"HKEY_CLASSES_ROOT\\", "HKEY_CURRENT_USER\\",
                                           "HKEY_LOCAL_MACHINE\\", "HKEY_USERS\\",
                                           "HKEY_PERFORMANCE_DATA\\", "HKEY_CURRENT_CONFIG\\",
                                           "HKEY_DYN_DATA\\"};
  bool rooted = false;
  for (const char* root : kRoots) {
    // A match at position 0 makes this a prefix test. Case counts and the separator is part of the
    // root, so `HKEY_CURRENT_USER` alone does not pass. A key without a known root ends the
    // command with the result variable untouched.
    rooted = rooted || key.rfind(root, 0) == 0;
  }
  if (!rooted || !args.given(rid::result)) {
    return 0;
  }
  const VariableReference& r = args.of(rid::result).reference;
  std::string value;
  const bool found = engine.platform.registry->read(
      key, args.given(rid::value) ? args.of(rid::value).text : "", value);
  if (variable_type(engine, r.variable) != kTypeText) {
    // A variable that is not text never receives the data: it is set to 0 when the value is
    // missing and keeps its content when the value is found.
    return found ? 0 : (store_number(engine, r.variable, r.element, 0) < 0 ? -1 : 0);
  }
  // Ends the text at its first zero byte, or keeps it whole when there is none, then limits it to
  // 1023 bytes: 1500 bytes without a zero become 1023.
  value = value.substr(0, value.find('\0')).substr(0, 1023);
  return store_text(engine, r.variable, r.element, found ? value : "") < 0 ? -1 : 0;
}

}  // namespace mv
