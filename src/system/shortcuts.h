// Shortcuts as the desktop has them: desktop entries in the user's applications menu and on the
// desktop (the XDG folders), standing where the shell links of the installer functions stand.
#pragma once

#include <filesystem>
#include <string>

namespace mv {

// ~/.local/share/applications (or $XDG_DATA_HOME/applications).
std::filesystem::path applications_folder();
// The desktop folder of `xdg-user-dir DESKTOP`, else ~/Desktop.
std::filesystem::path desktop_folder();

// Writes `folder`/`name`.desktop (names UTF-8) starting `target`; the working folder is the
// target's own unless `no_working_folder`. False when it could not be written.
bool write_shortcut(const std::filesystem::path& folder, const std::string& name,
                    const std::filesystem::path& target, bool no_working_folder);

}  // namespace mv
