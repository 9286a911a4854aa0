/*
 * Counts the save files directly inside a folder and returns a refusal text once kMaxSaveFiles is
 * reached, or an empty string below that.
 */
#include "save/save_file_limit.h"

#include <system_error>

namespace mv {

namespace {

// Save files end with ".sd" in any case; a write's temporary file does not.
bool is_save_file(const std::filesystem::directory_entry& entry) {
  std::error_code ec;
  const std::string name = entry.path().filename().string();
  // The length test keeps size() - 3 from wrapping for shorter names.
  if (name.size() < 3 || !entry.is_regular_file(ec)) {
    return false;
  }
  const std::string end = name.substr(name.size() - 3);
  return end[0] == '.' && (end[1] == 's' || end[1] == 'S') && (end[2] == 'd' || end[2] == 'D');
}

}  // namespace

std::string new_save_file_refusal(const std::filesystem::path& folder) {
  std::error_code ec;
  size_t count = 0;
  // A folder that does not exist sets ec, so the loop is skipped and nothing is refused.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (is_save_file(*it) && ++count >= kMaxSaveFiles) {
      return "the save folder " + folder.string() + " already holds " +
             std::to_string(kMaxSaveFiles) +
             " save files, the most a game may keep; delete saves there that are no longer "
             "needed, or save over an existing one";
    }
  }
  return {};
}

}  // namespace mv
