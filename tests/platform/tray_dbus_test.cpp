// The status-notifier tray on a private session bus of its own: absent without a watcher; with
// a stand-in watcher it registers, serves its icon and tip in the protocol's types, turns
// ContextMenu into a click and leaves the bus when removed.
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/private_bus.h"
#include "platform/tray.h"
#include "support/private_bus.h"

namespace mv::platform {
namespace {

// Owns the watcher's name on its own connection and answers RegisterStatusNotifierItem.
struct StandInWatcher {
  DBusConnection* bus = nullptr;
  std::atomic<bool> stop{false};
  std::string registered;  // the service name the item gave
  std::thread loop;

  bool start() {
    bus = dbus_connection_open_private(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    if (bus == nullptr || !dbus_bus_register(bus, nullptr) ||
        dbus_bus_request_name(bus, "org.kde.StatusNotifierWatcher", 0, nullptr) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
      return false;
    }
    loop = std::thread([this] {
      while (!stop) {
        dbus_connection_read_write(bus, 10);
        while (DBusMessage* m = dbus_connection_pop_message(bus)) {
          const char* name = nullptr;
          if (dbus_message_is_method_call(m, "org.kde.StatusNotifierWatcher",
                                          "RegisterStatusNotifierItem") &&
              dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
            registered = name;
            DBusMessage* reply = dbus_message_new_method_return(m);
            dbus_connection_send(bus, reply, nullptr);
            dbus_message_unref(reply);
          }
          dbus_message_unref(m);
        }
      }
    });
    return true;
  }
  ~StandInWatcher() {
    stop = true;
    if (loop.joinable()) {
      loop.join();
    }
    if (bus != nullptr) {
      dbus_connection_close(bus);
      dbus_connection_unref(bus);
    }
  }
};

// Runs a dbus-send call while the tray answers; its printed reply. The clicks the tray reports
// meanwhile are added to `clicks`.
std::string ask(Tray& tray, const std::string& arguments, std::vector<TrayClick>* clicks = nullptr) {
  auto reply = std::async(std::launch::async, [&] {
    std::string out;
    std::FILE* p = popen(("dbus-send --session --print-reply " + arguments + " 2>&1").c_str(), "r");
    char buffer[4096];
    while (p != nullptr && std::fgets(buffer, sizeof buffer, p) != nullptr) {
      out += buffer;
    }
    if (p != nullptr) {
      pclose(p);
    }
    return out;
  });
  std::vector<TrayClick> ignored;
  while (reply.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    tray.poll(clicks != nullptr ? *clicks : ignored);
  }
  return reply.get();
}

TEST(StatusNotifierTray, RegistersServesItsIconAndTipAndReportsClicks) {
  if (std::system("command -v dbus-daemon >/dev/null 2>&1 && command -v dbus-send >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "dbus-daemon or dbus-send missing";
  }
  test::PrivateBus bus;
  ASSERT_TRUE(bus.up());
  EXPECT_EQ(make_status_notifier_tray("morvel-test"), nullptr);  // no watcher: no tray

  StandInWatcher watcher;
  ASSERT_TRUE(watcher.start());
  std::unique_ptr<Tray> tray = make_status_notifier_tray("morvel-test");
  ASSERT_NE(tray, nullptr);
  TrayIcon icon;
  icon.pixels.assign(16 * 16 * 4, 0);
  icon.pixels[0] = 0x11;  // blue
  icon.pixels[1] = 0x22;  // green
  icon.pixels[2] = 0x33;  // red
  icon.pixels[3] = 0xFF;  // alpha
  icon.tip = "\x83Q\x81[\x83\x80";  // ゲーム
  ASSERT_TRUE(tray->show(icon));
  for (int i = 0; i < 200 && watcher.registered.empty(); i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::string service = watcher.registered;
  ASSERT_EQ(service.rfind("org.kde.StatusNotifierItem-", 0), 0u) << service;

  const std::string get = "--dest=" + service +
                          " /StatusNotifierItem org.freedesktop.DBus.Properties.Get "
                          "string:org.kde.StatusNotifierItem string:";
  const std::string pixmap = ask(*tray, get + "IconPixmap");
  EXPECT_NE(pixmap.find("int32 16"), std::string::npos) << pixmap;
  EXPECT_NE(pixmap.find("ff 33 22 11"), std::string::npos) << pixmap;  // ARGB, network order
  const std::string tip = ask(*tray, get + "ToolTip");
  EXPECT_NE(tip.find("\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"), std::string::npos) << tip;  // UTF-8
  EXPECT_NE(ask(*tray, get + "Nothing").find("Error"), std::string::npos);

  std::vector<TrayClick> clicks;
  ask(*tray, "--dest=" + service +
                 " /StatusNotifierItem org.kde.StatusNotifierItem.ContextMenu int32:5 int32:6",
      &clicks);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], TrayClick::Context);

  tray->remove();
  const std::string owner = ask(*tray, "--dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:" + service);
  EXPECT_NE(owner.find("boolean false"), std::string::npos) << owner;
}

}  // namespace
}  // namespace mv::platform
