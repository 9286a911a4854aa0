// The command that starts a test's own dbus-daemon: a session bus with no service folders, so
// nothing installed on the machine (a desktop portal, a tray watcher) is started on it and
// answers in the test's place. The configuration file can go once the daemon has printed its
// address (it has read the file by then).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mv::test {

inline std::filesystem::path private_bus_config() {
  return std::filesystem::temp_directory_path() /
         ("morvel-test-bus-" + std::to_string(getpid()) + ".conf");
}

inline std::string private_bus_command() {
  const std::filesystem::path config = private_bus_config();
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                           "Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>unix:tmpdir=" << std::filesystem::temp_directory_path().string()
                        << "</listen>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";
  return "dbus-daemon --config-file='" + config.string() +
         "' --fork --print-address=1 --print-pid=1 2>/dev/null";
}

}  // namespace mv::test
