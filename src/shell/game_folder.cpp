/*
 * Looks through a folder for signs of a compiled game and words the advice shown when there are
 * none. The caller passes the result of look_at_game_folder on to no_compiled_game_hint, which
 * does not test compiled itself.
 */
#include "shell/game_folder.h"

#include <filesystem>
#include <system_error>

namespace mv {

namespace {

namespace fs = std::filesystem;

// The engine finds its files ignoring ASCII case.
std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Looks at the folder's own entries, not below them. A folder that cannot be opened sets ec and
// gives false. increment resets ec, so one entry that cannot be examined does not end the walk.
bool holds_pack(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (lowered(it->path().extension().string()) == ".mpf" && it->is_regular_file(ec)) {
      return true;
    }
  }
  return false;
}

}  // namespace

GameFolderLook look_at_game_folder(const std::string& folder) {
  GameFolderLook look;
  std::error_code ec;
  look.compiled = holds_pack(folder) ||
                  fs::is_regular_file(fs::path(folder) / "system" / "MVCom" / "MVCom", ec);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = lowered(it->path().filename().string());
    if ((name == "mvbin" && it->is_directory(ec)) || (name == "pac" && holds_pack(it->path()))) {
      look.compiled = true;
    }
    const std::string file = it->path().filename().string();
    // Directory order is unspecified, so the smallest name is kept. It is compared by bytes in its
    // original spelling: "Main.mvs" comes before "intro.mvs".
    if (lowered(it->path().extension().string()) == ".mvs" && it->is_regular_file(ec) &&
        (look.source.empty() || file < look.source)) {
      look.source = file;
    }
  }
  return look;
}

std::string no_compiled_game_hint(const std::string& folder, const GameFolderLook& look) {
  // Trailing slashes go, but a lone "/" stays: "/games/demo//" becomes "/games/demo".
  std::string shown = folder;
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  const std::string source = shown + "/" + (look.source.empty() ? "main.mvs" : look.source);
  return "no compiled scripts were found in " + shown + " (no mvbin folder, no .mpf pack)" +
         (look.source.empty() ? "" : ", only .mvs sources") + "; compile the game with 'mvcc -o " +
         shown + " " + source + "', or put (or link) mvcc at " + shown +
         "/system/MVCom/MVCom to compile it at every start";
}

}  // namespace mv
