/*
 * Asks the desktop portal over D-Bus to let the user choose a folder, and blocks the calling
 * thread until there is an outcome. The reply to the call brings only the path of a request
 * object; the choice arrives later as a Response signal on that path, carrying a file URI that is
 * decoded to a plain path. The signal is therefore subscribed to before the call is sent, and a
 * polling loop then waits for it, for the caller to give up or for the bus to go away.
 */
#include "platform/portal.h"

#include <dbus/dbus.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace mv::platform {

namespace {

constexpr char kService[] = "org.freedesktop.portal.Desktop";
constexpr char kObject[] = "/org/freedesktop/portal/desktop";
constexpr char kRequest[] = "org.freedesktop.portal.Request";
constexpr int kPollMs = 100;

// libdbus needs an error initialised before it is passed in and freed after use. Name and message
// stay null while no error is set, which text() allows for.
struct BusError {
  DBusError e;
  BusError() { dbus_error_init(&e); }
  ~BusError() { dbus_error_free(&e); }
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  std::string text() const { return std::string(e.name != nullptr ? e.name : "") + ": " + (e.message != nullptr ? e.message : ""); }
};

// Owns a private connection, which libdbus wants closed before its last reference is dropped; a
// shared one must not be closed this way.
struct Connection {
  DBusConnection* c = nullptr;
  ~Connection() {
    if (c != nullptr) {
      dbus_connection_close(c);
      dbus_connection_unref(c);
    }
  }
};

// Owns one reference to a message, or null. Copying is barred because two owners would release the
// same reference twice.
struct Message {
  DBusMessage* m = nullptr;
  explicit Message(DBusMessage* message) : m(message) {}
  ~Message() {
    if (m != nullptr) dbus_message_unref(m);
  }
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;
};

// One {sv} entry of an options dictionary; `fill` appends the variant's value.
template <class Fill>
void add_option(DBusMessageIter* dict, const char* key, const char* signature, Fill fill) {
  // Containers nest as entry, then variant, and must be closed in the reverse order. `fill` has to
  // append exactly one value of the type in `signature`.
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  fill(&variant);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

// The arguments go in the order the method takes them: parent window, title, options. The caller
// owns the returned message; null means memory ran out.
DBusMessage* open_file_call(const PortalFolderRequest& request, const std::string& token) {
  DBusMessage* call = dbus_message_new_method_call(kService, kObject,
                                                   "org.freedesktop.portal.FileChooser", "OpenFile");
  if (call == nullptr) return nullptr;
  DBusMessageIter args, dict;
  dbus_message_iter_init_append(call, &args);
  const char* parent = request.parent_window.c_str();
  const char* title = request.title.c_str();
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
  add_option(&dict, "handle_token", "s", [&](DBusMessageIter* v) {
    const char* t = token.c_str();
    dbus_message_iter_append_basic(v, DBUS_TYPE_STRING, &t);
  });
  // libdbus reads a boolean as a 32-bit dbus_bool_t through the pointer, so a C++ bool would be
  // too small.
  const dbus_bool_t yes = TRUE;
  add_option(&dict, "directory", "b", [&](DBusMessageIter* v) { dbus_message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &yes); });
  add_option(&dict, "modal", "b", [&](DBusMessageIter* v) { dbus_message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &yes); });
  if (!request.initial_folder.empty()) {
    // A byte string with its terminator, as the portal takes paths.
    add_option(&dict, "current_folder", "ay", [&](DBusMessageIter* v) {
      DBusMessageIter bytes;
      const char* data = request.initial_folder.c_str();
      dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "y", &bytes);
      // The extra byte is the terminator: "/games" goes out as 7 bytes.
      dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data,
                                           static_cast<int>(request.initial_folder.size() + 1));
      dbus_message_iter_close_container(v, &bytes);
    });
  }
  dbus_message_iter_close_container(&args, &dict);
  return call;
}

// The first URI of a Response signal's results, or empty.
std::string first_uri(DBusMessageIter* results) {
  // Each type is checked before the iterator is entered or read, as libdbus leaves that to its
  // caller. Missing results end here too.
  if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return "";
  DBusMessageIter dict;
  for (dbus_message_iter_recurse(results, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&dict)) {
    DBusMessageIter entry, variant, uris;
    dbus_message_iter_recurse(&dict, &entry);
    const char* key = nullptr;
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
    dbus_message_iter_get_basic(&entry, &key);
    // The key has been read, so this step moves the entry on to its value.
    if (std::string_view(key) != "uris" || !dbus_message_iter_next(&entry) ||
        dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) {
      continue;
    }
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) continue;
    dbus_message_iter_recurse(&variant, &uris);
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) continue;
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    // The text belongs to the message; the returned string is a copy that outlives it.
    return uri;
  }
  return "";
}

// A name for this request that no other of this process shares.
std::string request_token() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Letters, digits and underscores only, since the token becomes an element of a D-Bus object
  // path.
  return "morvel" + std::to_string(getpid()) + "_" + std::to_string(now.tv_sec) + "_" +
         std::to_string(now.tv_nsec);
}

void watch_responses(DBusConnection* c, const std::string& path) {
  const std::string rule = "type='signal',interface='" + std::string(kRequest) +
                           "',member='Response',path='" + path + "'";
  // With no error argument libdbus sends the rule without waiting for the bus to confirm it. It
  // still goes out ahead of any later call on this connection.
  dbus_bus_add_match(c, rule.c_str(), nullptr);
}

// The session bus named by the environment now (libdbus keeps the address it saw first, which
// another library of this process may have looked up before it was set), else libdbus's own.
DBusConnection* session_bus(DBusError* e) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || address[0] == '\0') {
    // A private connection, so that the messages popped below are never ones another user of
    // libdbus in this process waits for.
    return dbus_bus_get_private(DBUS_BUS_SESSION, e);
  }
  DBusConnection* c = dbus_connection_open_private(address, e);
  // A connection opened by address has not yet introduced itself to the bus; registering does that
  // and obtains the unique name needed for the request path.
  if (c != nullptr && !dbus_bus_register(c, e)) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return nullptr;
  }
  return c;
}

}  // namespace

bool file_uri_path(std::string_view uri, std::string& path) {
  constexpr std::string_view kScheme = "file://";
  if (uri.substr(0, kScheme.size()) != kScheme) return false;
  std::string_view rest = uri.substr(kScheme.size());
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return false;
  // Drops the host but keeps the slash, so the result is absolute.
  rest = rest.substr(slash);
  auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  std::string out;
  for (size_t i = 0; i < rest.size(); i++) {
    if (rest[i] != '%') {
      out.push_back(rest[i]);
      continue;
    }
    // Both digits must be there: "/%41" has 4 characters and passes with i at 1, while "/%4" is
    // refused.
    if (i + 2 >= rest.size()) return false;
    const int high = hex(rest[i + 1]), low = hex(rest[i + 2]);
    // An encoded zero byte is refused because it would cut the path short as a C string.
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
    // Yields raw bytes, with no view of their encoding: "%C3" is 12 * 16 + 3 = 195.
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  path = out;
  return true;
}

// `error` is set exactly when the answer is Unavailable. `give_up` may be empty; otherwise it is
// asked between polls of up to 100 ms, though not while the call itself awaits its reply.
PortalAnswer portal_choose_folder(const PortalFolderRequest& request, std::string& chosen,
                                  const std::function<bool()>& give_up, std::string& error) {
  BusError e;
  Connection bus{session_bus(&e.e)};
  if (bus.c == nullptr) {
    error = "no session bus (" + e.text() + ")";
    return PortalAnswer::Unavailable;
  }
  // By default libdbus ends the process when a bus connection is lost; here the loss ends the loop
  // below instead.
  dbus_connection_set_exit_on_disconnect(bus.c, FALSE);
  // The portal names the request after our bus name and the token, so the answer can be
  // watched for before the call is made.
  std::string sender = dbus_bus_get_unique_name(bus.c);
  // The portal's spelling of a bus name in a path: ":1.42" becomes "1_42".
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  const std::string token = request_token();
  std::string handle = std::string(kObject) + "/request/" + sender + "/" + token;
  watch_responses(bus.c, handle);
  Message call(open_file_call(request, token));
  if (call.m == nullptr) {
    error = "out of memory for the portal call";
    return PortalAnswer::Unavailable;
  }
  // Waits only for the request to be created, not for the user. Signals that arrive meanwhile stay
  // queued for the loop.
  Message reply(dbus_connection_send_with_reply_and_block(bus.c, call.m, DBUS_TIMEOUT_USE_DEFAULT, &e.e));
  if (reply.m == nullptr) {
    error = "the file chooser portal did not answer (" + e.text() + ")";
    return PortalAnswer::Unavailable;
  }
  const char* path = nullptr;
  if (!dbus_message_get_args(reply.m, &e.e, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) {
    error = "the file chooser portal answered oddly (" + e.text() + ")";
    return PortalAnswer::Unavailable;
  }
  if (handle != path) {  // portals older than the handle token choose their own path
    handle = path;
    watch_responses(bus.c, handle);
  }
  // Reads without dispatching, so messages stay queued until popped; returns false once the
  // connection is lost.
  while (dbus_connection_read_write(bus.c, kPollMs)) {
    // Empties the queue before waiting again, dropping messages that are not this request's
    // Response.
    while (true) {
      Message m(dbus_connection_pop_message(bus.c));
      if (m.m == nullptr) break;
      if (!dbus_message_is_signal(m.m, kRequest, "Response") || dbus_message_get_path(m.m) == nullptr ||
          handle != dbus_message_get_path(m.m)) {
        continue;
      }
      DBusMessageIter args;
      // 0 means success and 1 that the user cancelled. Starting at 2 makes a signal without a code
      // count as ended without an answer.
      dbus_uint32_t response = 2;
      if (dbus_message_iter_init(m.m, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32) {
        dbus_message_iter_get_basic(&args, &response);
        dbus_message_iter_next(&args);
      }
      if (response == 1) return PortalAnswer::Cancelled;
      if (response != 0) {
        error = "the file chooser portal ended without an answer";
        return PortalAnswer::Unavailable;
      }
      // The iterator now stands on the results. With no URI there, the empty string fails the
      // scheme test and counts as cancelled.
      if (!file_uri_path(first_uri(&args), chosen)) {
        chosen.clear();
        return PortalAnswer::Cancelled;  // nothing this program can open was chosen
      }
      return PortalAnswer::Chosen;
    }
    // Asked after the queue is empty, so an answer already received wins over giving up.
    if (give_up && give_up()) {
      Message close(dbus_message_new_method_call(kService, handle.c_str(), kRequest, "Close"));
      if (close.m != nullptr) {
        dbus_connection_send(bus.c, close.m, nullptr);
        // The connection is closed on return, so the Close request has to be written out first or
        // the dialog could stay open.
        dbus_connection_flush(bus.c);
      }
      return PortalAnswer::Cancelled;
    }
  }
  error = "the session bus went away";
  return PortalAnswer::Unavailable;
}

}  // namespace mv::platform
