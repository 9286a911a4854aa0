// The notification-area (tray) icon: a small picture with a tip that the desktop shows while the
// game runs, and the clicks the user gives it. Where the desktop has no tray the icon is simply
// not shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mv::platform {

inline constexpr int kTrayIconSide = 16;

struct TrayIcon {
  // kTrayIconSide rows of kTrayIconSide pixels, blue, green, red, alpha, rows top-down; empty for
  // the program's own icon.
  std::vector<uint8_t> pixels;
  std::string tip;  // Shift-JIS
};

enum class TrayClick : uint8_t {
  Primary,      // left button down
  DoubleClick,  // left button double click
  Context,      // right button up: the tray menu is wanted
};

class Tray {
 public:
  virtual ~Tray() = default;
  // Adds the icon the first time, changes it afterwards. False when the desktop has no tray
  // (nothing is shown; not an error).
  virtual bool show(const TrayIcon& icon) = 0;
  virtual void remove() = 0;
  // Appends the clicks since the last call; never blocks. Once per frame.
  virtual void poll(std::vector<TrayClick>& clicks) = 0;
};

// What the headless tray was asked to show, for tests; it has no desktop, so nothing is shown.
class RecordingTray final : public Tray {
 public:
  bool show(const TrayIcon& icon) override {
    shown = true;
    last = icon;
    updates++;
    return false;
  }
  void remove() override { shown = false; }
  void poll(std::vector<TrayClick>& clicks) override {
    clicks.insert(clicks.end(), pending.begin(), pending.end());
    pending.clear();
  }

  bool shown = false;
  TrayIcon last;
  int updates = 0;
  std::vector<TrayClick> pending;  // clicks a test gives the icon
};

// The desktop's status-notifier tray over D-Bus, or null when there is no session bus or no
// status-notifier watcher on it. `application_id` names the item to the desktop.
std::unique_ptr<Tray> make_status_notifier_tray(const std::string& application_id);

}  // namespace mv::platform
