// The folder chooser through the desktop portal, against a stand-in portal on a private session
// bus, and the file URIs it answers with.
#include <gtest/gtest.h>

#include <dbus/dbus.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/private_bus.h"
#include "platform/portal.h"
#include "support/private_bus.h"

namespace mv::platform {
namespace {

TEST(FileUri, PathsAreDecodedAndOtherPlacesRefused) {
  // Each % and its two hex digits become one byte, so the third row yields three bytes. A cut or
  // non-hex escape is refused, and so is a host other than localhost.
  struct Case {
    const char* uri;
    bool ok;
    const char* path;
  } cases[] = {
      {"file:///home/a/My%20Games", true, "/home/a/My Games"},
      {"file://localhost/tmp/x", true, "/tmp/x"},
      {"file:///%E3%81%82", true, "/\xE3\x81\x82"},
      {"file:///a%2", false, ""},
      {"file:///a%zz", false, ""},
      {"file:///a%00b", false, ""},  // a NUL would cut the path short
      {"file://server/share", false, ""},
      {"https://example.org/", false, ""},
      {"file:", false, ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so a success that never wrote the path would be noticed.
    std::string path = "unchanged";
    EXPECT_EQ(file_uri_path(c.uri, path), c.ok) << c.uri;
    if (c.ok) {
      EXPECT_EQ(path, c.path) << c.uri;
    }
  }
}

// What the stand-in portal saw and how it answers.
struct FakePortal {
  // Sent as the code of the Response signal, except 99, for which serve() sends no signal.
  uint32_t response = 0;
  // Sent as the single entry of "uris"; when empty, that key is left out.
  std::string uri;
  // Written by the server thread and read by the test only after join(), so these need no lock.
  std::string title, current_folder, token;
  bool directory = false;
  // These cross between the two threads while both run, hence atomic.
  std::atomic<bool> ready{false}, closed{false}, stop{false};
};

// Reads the options dictionary of an OpenFile call.
void read_options(DBusMessageIter* dict_iter, FakePortal& p) {
  DBusMessageIter dict;
  for (dbus_message_iter_recurse(dict_iter, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&dict)) {
    // An entry is a string key followed by a variant, so reaching the value takes a second
    // recurse. The strings read here belong to the message and are copied before it is released.
    DBusMessageIter entry, value;
    dbus_message_iter_recurse(&dict, &entry);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    dbus_message_iter_next(&entry);
    dbus_message_iter_recurse(&entry, &value);
    const std::string k = key;
    if (k == "handle_token") {
      const char* t = nullptr;
      dbus_message_iter_get_basic(&value, &t);
      p.token = t;
    } else if (k == "directory") {
      dbus_bool_t b = FALSE;
      dbus_message_iter_get_basic(&value, &b);
      p.directory = b != FALSE;
    } else if (k == "current_folder") {
      DBusMessageIter bytes;
      dbus_message_iter_recurse(&value, &bytes);
      const char* data = nullptr;
      int n = 0;
      dbus_message_iter_get_fixed_array(&bytes, &data, &n);
      // The folder arrives as bytes with a closing NUL, which is dropped; an empty array gives an
      // empty string instead of a negative length.
      p.current_folder.assign(data, static_cast<size_t>(n > 0 ? n - 1 : 0));
    }
  }
}

// Plays the portal on a thread of its own while portal_choose_folder blocks in the test: it takes
// the bus name, answers OpenFile with a request handle and then signals Response on that handle.
// It has to set ready on the failure path too, because the test spins until it is set.
void serve(FakePortal& p) {
  DBusError e;
  dbus_error_init(&e);
  // A private connection has to be closed by its owner before the last unref, which both exits
  // below do.
  DBusConnection* c = dbus_connection_open_private(std::getenv("DBUS_SESSION_BUS_ADDRESS"), &e);
  if (c != nullptr && !dbus_bus_register(c, &e)) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
    c = nullptr;
  }
  if (c == nullptr) {
    ADD_FAILURE() << "the stand-in portal cannot reach the bus: " << e.message;
    dbus_error_free(&e);
    p.ready = true;
    return;
  }
  // Keeps libdbus from ending the whole test process when the bus goes away.
  dbus_connection_set_exit_on_disconnect(c, FALSE);
  dbus_bus_request_name(c, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &e);
  // Set after the name request has returned, so that the client's call finds an owner for the
  // portal's name.
  p.ready = true;
  std::string handle;
  // Waits at most 20 ms for traffic, so stop is noticed soon even on a silent bus.
  while (!p.stop && dbus_connection_read_write(c, 20)) {
    // The unref sits in the loop's step, so the continue statements below release the message too.
    for (DBusMessage* m; (m = dbus_connection_pop_message(c)) != nullptr; dbus_message_unref(m)) {
      if (dbus_message_is_method_call(m, "org.freedesktop.portal.Request", "Close")) {
        p.closed = true;
        continue;
      }
      if (!dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile")) continue;
      DBusMessageIter args;
      dbus_message_iter_init(m, &args);
      const char* s = nullptr;
      dbus_message_iter_next(&args);  // the parent window
      dbus_message_iter_get_basic(&args, &s);
      p.title = s;
      dbus_message_iter_next(&args);
      read_options(&args, p);
      // The request path holds the caller's unique name without its colon and with dots as
      // underscores, then the token: sender :1.5 with token t ends in /1_5/t. A client can work
      // this path out itself and listen for the signal before it calls.
      std::string sender = dbus_message_get_sender(m) + 1;
      for (char& ch : sender) {
        if (ch == '.') ch = '_';
      }
      handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + p.token;
      DBusMessage* reply = dbus_message_new_method_return(m);
      const char* h = handle.c_str();
      dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &h, DBUS_TYPE_INVALID);
      dbus_connection_send(c, reply, nullptr);
      dbus_message_unref(reply);
      if (p.response == 99) continue;  // never answers: the player is still choosing
      DBusMessage* signal = dbus_message_new_signal(handle.c_str(), "org.freedesktop.portal.Request", "Response");
      DBusMessageIter out, dict, entry, variant, uris;
      // The body is the code followed by a dictionary, with "uris" as a variant holding a string
      // array. Containers are closed in the reverse order of opening, and the dictionary is sent
      // even when it is empty.
      dbus_message_iter_init_append(signal, &out);
      dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &p.response);
      dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &dict);
      if (!p.uri.empty()) {
        const char* key = "uris";
        const char* uri = p.uri.c_str();
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
        dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri);
        dbus_message_iter_close_container(&variant, &uris);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&dict, &entry);
      }
      dbus_message_iter_close_container(&out, &dict);
      dbus_connection_send(c, signal, nullptr);
      dbus_message_unref(signal);
    }
  }
  dbus_connection_close(c);
  dbus_connection_unref(c);
  dbus_error_free(&e);
}

TEST(Portal, TheChooserIsAskedAndItsAnswerTaken) {
  if (std::system("command -v dbus-daemon >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "dbus-daemon is not installed";
  }
  // The server thread and the test thread use libdbus at the same time, so its locking is set up
  // first.
  dbus_threads_init_default();
  test::PrivateBus bus;
  ASSERT_TRUE(bus.up());
  {
    std::string chosen, error;
    // Has to run before the first server thread starts: with no owner for the portal's name, the
    // call must report Unavailable and give a reason.
    EXPECT_EQ(portal_choose_folder({"t", "", ""}, chosen, nullptr, error), PortalAnswer::Unavailable);
    EXPECT_NE(error.find("portal"), std::string::npos) << error;
  }
  // Code 0 alone does not make a choice: with a URI that is no local file the answer is still
  // Cancelled. Code 2 counts as Unavailable.
  struct Case {
    uint32_t response;
    const char* uri;
    PortalAnswer answer;
    const char* chosen;
  } cases[] = {
      {0, "file:///home/player/My%20Games", PortalAnswer::Chosen, "/home/player/My Games"},
      {1, "", PortalAnswer::Cancelled, ""},
      {0, "https://example.org/x", PortalAnswer::Cancelled, ""},
      {2, "", PortalAnswer::Unavailable, ""},
      {99, "", PortalAnswer::Cancelled, ""},  // given up while open: the chooser is closed
  };
  for (const Case& c : cases) {
    FakePortal portal;
    portal.response = c.response;
    portal.uri = c.uri;
    std::thread server([&] { serve(portal); });
    while (!portal.ready) std::this_thread::yield();
    std::string chosen, error;
    int asked = 0;
    // Returns true from its fourth call on, as ++asked must exceed 3. This ends the row with 99,
    // where no Response comes.
    auto give_up = [&] { return ++asked > 3; };
    const PortalAnswer answer = portal_choose_folder(
        {"\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80", "/data/games", ""}, chosen, give_up, error);
    // With 99 the server must live until it has seen Close, which may arrive after
    // portal_choose_folder returns; the loop allows 100 x 10 ms, one second. The other rows stop
    // the server at once.
    portal.stop = c.response != 99 || portal.closed;
    for (int i = 0; i < 100 && !portal.closed && c.response == 99; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    portal.stop = true;
    // Joining makes the plain fields of portal readable without a race, and it must happen before
    // portal, which the thread holds by reference, goes out of scope.
    server.join();
    EXPECT_EQ(answer, c.answer) << c.response << " " << error;
    EXPECT_EQ(chosen, c.chosen) << c.response;
    EXPECT_EQ(portal.title, "\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80");
    EXPECT_TRUE(portal.directory);
    EXPECT_EQ(portal.current_folder, "/data/games");
    // Close is expected only where the caller gave up, not after a Response has ended the request.
    EXPECT_EQ(portal.closed, c.response == 99) << c.response;
  }
}

}  // namespace
}  // namespace mv::platform
