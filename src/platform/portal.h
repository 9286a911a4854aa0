// The desktop's own file chooser through xdg-desktop-portal
// (org.freedesktop.portal.FileChooser on the session bus), which every current desktop and
// sandbox offers whatever toolkit it uses.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mv::platform {

enum class PortalAnswer { Chosen, Cancelled, Unavailable };

struct PortalFolderRequest {
  std::string title;           // UTF-8
  std::string initial_folder;  // a native path, or empty
  std::string parent_window;   // "x11:XID" or "wayland:HANDLE", or empty
};

// Asks the portal for one folder and waits for the player. Unavailable (with `error`) when there
// is no session bus, no portal or no chooser behind it, so the caller can try another way.
// `give_up` is asked about ten times a second; when it says true the chooser is closed and the
// answer is Cancelled.
PortalAnswer portal_choose_folder(const PortalFolderRequest& request, std::string& chosen,
                                  const std::function<bool()>& give_up, std::string& error);

// The path of a file:// URI with its %XX escapes decoded; false for another scheme, a remote
// host or a bad escape.
bool file_uri_path(std::string_view uri, std::string& path);

}  // namespace mv::platform
