// The tray icon as a StatusNotifierItem on the session bus: the item owns its own bus name,
// answers the properties hosts read (the icon as ARGB pixels, the tip) and turns their Activate
// and ContextMenu calls into clicks. Without a session bus or a status-notifier watcher there is
// no tray.
#include <dbus/dbus.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "platform/tray.h"

namespace mv::platform {

namespace {

// The watcher's bus name is also the name of its interface, so register_item passes this constant
// for both.
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// The longest register_item waits for the watcher's answer; the calling thread is blocked
// meanwhile.
constexpr int kCallTimeoutMs = 1000;
// Shown by hosts when the game gives no picture of its own.
constexpr const char* kFallbackIconName = "applications-games";

// libdbus wants the address of the char pointer, not the pointer itself. The text must be UTF-8
// and ends at its first NUL.
void append_string(DBusMessageIter& it, const std::string& s) {
  const char* p = s.c_str();
  dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &p);
}

// a(iiay): one pixmap, ARGB32 in network byte order, or none.
void append_pixmaps(DBusMessageIter& it, const std::vector<uint8_t>& bgra) {
  DBusMessageIter array;
  // The array is opened and closed even without a picture: the declared signature needs it, and an
  // empty array is how "none" is said.
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "(iiay)", &array);
  if (!bgra.empty()) {
    std::vector<uint8_t> argb(bgra.size());
    // Reverses each pixel's four bytes: blue 10, green 20, red 30, alpha 255 goes out as 255, 30,
    // 20, 10. An incomplete pixel at the end is not read and stays zero.
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
      argb[i] = bgra[i + 3];
      argb[i + 1] = bgra[i + 2];
      argb[i + 2] = bgra[i + 1];
      argb[i + 3] = bgra[i];
    }
    DBusMessageIter pixmap;
    DBusMessageIter bytes;
    // Width and height are this constant, not derived from the data, so the vector has to hold
    // side * side * 4 bytes.
    const dbus_int32_t side = kTrayIconSide;
    dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &pixmap);
    dbus_message_iter_append_basic(&pixmap, DBUS_TYPE_INT32, &side);
    dbus_message_iter_append_basic(&pixmap, DBUS_TYPE_INT32, &side);
    dbus_message_iter_open_container(&pixmap, DBUS_TYPE_ARRAY, "y", &bytes);
    const uint8_t* data = argb.data();
    dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data,
                                         static_cast<int>(argb.size()));
    dbus_message_iter_close_container(&pixmap, &bytes);
    dbus_message_iter_close_container(&array, &pixmap);
  }
  dbus_message_iter_close_container(&it, &array);
}

// Hosts pull the state: show only stores the picture and tip, and on_message hands them out when
// asked. Requests are answered while poll dispatches them, so the item stays silent unless poll
// keeps being called after show.
class StatusNotifierTray final : public Tray {
 public:
  // Takes over the caller's reference to the connection. Process 4321 gets the name
  // org.kde.StatusNotifierItem-4321-1; the last number is fixed, so a second tray registered in
  // the same process would be refused the name.
  StatusNotifierTray(DBusConnection* bus, std::string id) : bus_(bus), id_(std::move(id)) {
    service_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
  }
  ~StatusNotifierTray() override {
    // Has to come first, since giving up the name and the object path still needs an open
    // connection. A private connection must then be closed before its last reference is dropped.
    remove();
    dbus_connection_close(bus_);
    dbus_connection_unref(bus_);
  }

  bool show(const TrayIcon& icon) override {
    pixels_ = icon.pixels;
    tip_.clear();
    // A tip that cannot be converted does not fail the call: the text is emptied and Title falls
    // back to the id.
    if (!sjis_to_utf8(icon.tip, tip_)) {
      tip_.clear();
    }
    // The signals carry no values; they tell hosts to read the properties again, which is why the
    // new picture and tip are stored above first.
    if (registered_) {
      signal("NewIcon");
      signal("NewToolTip");
      signal("NewTitle");
      dbus_connection_flush(bus_);
      return true;
    }
    return register_item();
  }

  // Does nothing when not registered, so it may be called repeatedly. The connection stays open,
  // and a later show can register the item again.
  void remove() override {
    if (!registered_) {
      return;
    }
    dbus_connection_unregister_object_path(bus_, kItemPath);
    DBusError error;
    dbus_error_init(&error);
    dbus_bus_release_name(bus_, service_.c_str(), &error);  // hosts drop the item with its name
    dbus_error_free(&error);
    dbus_connection_flush(bus_);
    registered_ = false;
  }

  // The handler has no other way to reach the caller's vector, so its address is lent through
  // clicks_ for the length of the dispatch and taken back before returning.
  void poll(std::vector<TrayClick>& clicks) override {
    clicks_ = &clicks;
    // A timeout of 0 moves whatever bytes are ready without waiting. Each dispatch call then
    // handles one message, hence the loop until no more are queued.
    dbus_connection_read_write(bus_, 0);
    while (dbus_connection_dispatch(bus_) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    clicks_ = nullptr;
  }

 private:
  // Goes in the order object path, bus name, watcher, so that whoever sees the name already finds
  // an object behind it. Each failure undoes the steps before it.
  bool register_item() {
    static const DBusObjectPathVTable vtable = {nullptr, &StatusNotifierTray::on_message,
                                                nullptr, nullptr, nullptr, nullptr};
    // `this` comes back as the data argument of on_message, so the path must be unregistered
    // before the object dies; remove does that.
    if (!dbus_connection_register_object_path(bus_, kItemPath, &vtable, this)) {
      return false;
    }
    DBusError error;
    dbus_error_init(&error);
    const int owned =
        dbus_bus_request_name(bus_, service_.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
    // Freeing also resets the error, which lets the watcher call below use it again.
    dbus_error_free(&error);
    // With DO_NOT_QUEUE a taken name is reported at once instead of being waited for. A failed
    // request returns -1 and ends here too.
    if (owned != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
      dbus_connection_unregister_object_path(bus_, kItemPath);
      return false;
    }
    DBusMessage* call = dbus_message_new_method_call(kWatcher, kWatcherPath, kWatcher,
                                                     "RegisterStatusNotifierItem");
    const char* name = service_.c_str();
    dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(bus_, call, kCallTimeoutMs, &error);
    dbus_message_unref(call);
    // Set before the reply is looked at, because remove returns early unless it is set and would
    // then leave the name and path in place.
    registered_ = true;
    if (reply == nullptr) {
      dbus_error_free(&error);
      remove();  // the watcher went away: no tray after all
      return false;
    }
    dbus_message_unref(reply);
    return true;
  }

  // Sending takes its own reference, so ours is dropped here. If the message cannot be allocated,
  // the signal is skipped.
  void signal(const char* name) {
    DBusMessage* m = dbus_message_new_signal(kItemPath, kItemInterface, name);
    if (m != nullptr) {
      dbus_connection_send(bus_, m, nullptr);
      dbus_message_unref(m);
    }
  }

  // Appends one property as a variant; false for a property the item does not have.
  bool append_property(DBusMessageIter& it, const std::string& name) {
    // Nothing is written to `it` until a name matches, so after false the caller's message has no
    // half-written value.
    DBusMessageIter variant;
    auto string_property = [&](const std::string& value) {
      dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "s", &variant);
      append_string(variant, value);
      dbus_message_iter_close_container(&it, &variant);
    };
    if (name == "Category") {
      string_property("ApplicationStatus");
    } else if (name == "Id") {
      string_property(id_);
    } else if (name == "Title") {
      string_property(tip_.empty() ? id_ : tip_);
    } else if (name == "Status") {
      string_property("Active");
    } else if (name == "IconName") {
      // Empty when there are pixels, so that a host does not choose the themed icon over the
      // game's own picture.
      string_property(pixels_.empty() ? kFallbackIconName : "");
    } else if (name == "IconPixmap") {
      dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "a(iiay)", &variant);
      append_pixmaps(variant, pixels_);
      dbus_message_iter_close_container(&it, &variant);
    } else if (name == "ToolTip") {
      // The four fields are icon name, icon pixmaps, title and description. The tip goes in as the
      // title and the others stay empty.
      DBusMessageIter tip;
      dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "(sa(iiay)ss)", &variant);
      dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &tip);
      append_string(tip, "");
      append_pixmaps(tip, {});
      append_string(tip, tip_);
      append_string(tip, "");
      dbus_message_iter_close_container(&variant, &tip);
      dbus_message_iter_close_container(&it, &variant);
    } else if (name == "ItemIsMenu") {
      // D-Bus booleans are read as 32-bit values, so the address of a C++ bool would not do here.
      // False tells hosts that the item can be activated, not only opened as a menu.
      const dbus_bool_t no = FALSE;
      dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "b", &variant);
      dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &no);
      dbus_message_iter_close_container(&it, &variant);
    } else {
      return false;
    }
    return true;
  }

  // What GetAll lists. Each name needs a branch in append_property, otherwise its dictionary entry
  // would have a key without a value.
  static constexpr const char* kPropertyNames[] = {"Category", "Id",         "Title",
                                                   "Status",   "IconName",   "IconPixmap",
                                                   "ToolTip",  "ItemIsMenu"};

  // Returns a new message the caller must unref, or null when this is not a property request or a
  // Get has the wrong arguments.
  DBusMessage* properties_reply(DBusMessage* m) {
    const char* interface = nullptr;
    const char* property = nullptr;
    DBusMessage* reply = nullptr;
    if (dbus_message_is_method_call(m, kProperties, "Get") &&
        dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING,
                              &property, DBUS_TYPE_INVALID)) {
      reply = dbus_message_new_method_return(m);
      DBusMessageIter it;
      dbus_message_iter_init_append(reply, &it);
      if (!append_property(it, property)) {
        // The unfinished reply is thrown away and an error sent in its place, so the host gets an
        // answer instead of a timeout.
        dbus_message_unref(reply);
        return dbus_message_new_error(m, DBUS_ERROR_UNKNOWN_PROPERTY, property);
      }
      return reply;
    }
    if (dbus_message_is_method_call(m, kProperties, "GetAll")) {
      reply = dbus_message_new_method_return(m);
      DBusMessageIter it;
      DBusMessageIter dict;
      dbus_message_iter_init_append(reply, &it);
      dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
      for (const char* name : kPropertyNames) {
        DBusMessageIter entry;
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        append_string(entry, name);
        append_property(entry, name);
        dbus_message_iter_close_container(&dict, &entry);
      }
      dbus_message_iter_close_container(&it, &dict);
      return reply;
    }
    return nullptr;
  }

  // Static because libdbus takes a plain function pointer. Property requests are tried first, then
  // clicks, then Scroll.
  static DBusHandlerResult on_message(DBusConnection*, DBusMessage* m, void* data) {
    auto* self = static_cast<StatusNotifierTray*>(data);
    DBusMessage* reply = self->properties_reply(m);
    if (reply == nullptr) {
      const std::pair<const char*, TrayClick> calls[] = {
          {"Activate", TrayClick::Primary},
          {"SecondaryActivate", TrayClick::DoubleClick},
          {"ContextMenu", TrayClick::Context},
      };
      for (const auto& [method, click] : calls) {
        if (dbus_message_is_method_call(m, kItemInterface, method)) {
          // The pointer is null outside poll; a click is then dropped but still answered.
          if (self->clicks_ != nullptr) {
            self->clicks_->push_back(click);
          }
          reply = dbus_message_new_method_return(m);
          break;
        }
      }
      // Scrolling is acknowledged without becoming a click, so hosts do not get an error for it.
      if (reply == nullptr && dbus_message_is_method_call(m, kItemInterface, "Scroll")) {
        reply = dbus_message_new_method_return(m);
      }
    }
    if (reply == nullptr) {
      // libdbus answers a method call that nobody handles with an unknown-method error.
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    dbus_connection_send(self->bus_, reply, nullptr);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  DBusConnection* bus_;
  std::string id_;
  std::string service_;
  // Kept from the last show, as hosts may ask at any later time.
  std::vector<uint8_t> pixels_;
  std::string tip_;  // UTF-8
  bool registered_ = false;
  std::vector<TrayClick>* clicks_ = nullptr;
};

}  // namespace

std::unique_ptr<Tray> make_status_notifier_tray(const std::string& application_id) {
  DBusError error;
  dbus_error_init(&error);
  // The address is read now, not once per process as libdbus's own session lookup does.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  DBusConnection* bus = nullptr;
  if (address != nullptr && *address != '\0') {
    // Private connections are used on both paths because the tray closes its own, which libdbus
    // forbids for shared ones. Opened by address, it must still register with the bus before other
    // messages; dbus_bus_get_private does that itself.
    bus = dbus_connection_open_private(address, &error);
    if (bus != nullptr && !dbus_bus_register(bus, &error)) {
      dbus_connection_close(bus);
      dbus_connection_unref(bus);
      bus = nullptr;
    }
  } else {
    bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  }
  if (bus == nullptr) {
    dbus_error_free(&error);
    return nullptr;
  }
  // By default libdbus ends the process when a connection from dbus_bus_get_private is lost.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  // A failed query counts as no watcher.
  const bool watched = dbus_bus_name_has_owner(bus, kWatcher, &error) != 0;
  dbus_error_free(&error);
  if (!watched) {
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return nullptr;
  }
  return std::make_unique<StatusNotifierTray>(bus, application_id);
}

}  // namespace mv::platform
