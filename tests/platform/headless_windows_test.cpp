/*
 * Drives the headless platform through input scripts and direct window calls, and checks the
 * events, input state, frames and messages that result. A script's text is parsed into actions and
 * handed to the windows, and each poll then plays one frame, counted from 0, so the number of
 * polls so far decides which script lines have run. HeadlessInput is built on the same
 * HeadlessWindows object, so key and cursor checks hold only for the frame last polled. Later
 * tests cover the instance guard, PNG dumps, start-up errors, the virtual clock and printed
 * dialogs, with temporary files where they need them.
 */
#include "platform/headless/headless_windows.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <random>

#include "platform/headless/headless.h"

namespace mv::platform {
namespace {

namespace fs = std::filesystem;

// A parse error fails the test with the parser's message but does not end it; the caller gets
// whatever actions were filled in.
std::vector<ScriptAction> script(const char* text) {
  std::vector<ScriptAction> actions;
  std::string error;
  EXPECT_TRUE(parse_input_script(text, "test", actions, error)) << error;
  return actions;
}

// Each call moves the script on by one frame, also where the caller drops the result, so adding or
// removing a poll shifts every later check in that test.
std::vector<Event> poll(HeadlessWindows& windows) {
  std::vector<Event> events;
  windows.poll_events(events);
  return events;
}

// Reduces events to their types, so that one comparison checks their number and order together.
std::vector<EventType> types(const std::vector<Event>& events) {
  std::vector<EventType> t;
  for (const Event& e : events) {
    t.push_back(e.type);
  }
  return t;
}

// Leaves the position at the description's default, which centres the window. Ids count up from 1
// in a new HeadlessWindows, which is how scripts can say "window 2".
WindowId open(HeadlessWindows& windows, int w, int h, bool shown = true) {
  WindowDesc desc;
  desc.client_width = w;
  desc.client_height = h;
  desc.shown = shown;
  std::string error;
  return windows.create_window(desc, error);
}

using E = EventType;

TEST(HeadlessWindows, KeysArriveOnTheirFrameInStateAndEvents) {
  HeadlessWindows windows;
  HeadlessInput input(windows);
  WindowId main = open(windows, 640, 480);
  // A press is a down followed by an up on the next frame, while a plain down holds the key. Shift
  // is therefore released on frame 3, and Z is still held when its second down comes on frame 4.
  windows.set_script(script("at 2 key press VK_RSHIFT\nat 2 key down Z\nat 4 key down Z\n"));
  std::array<uint8_t, 256> keys{};

  EXPECT_EQ(types(poll(windows)), (std::vector<E>{E::Activated}));  // frame 0
  EXPECT_TRUE(poll(windows).empty());                                  // frame 1
  std::vector<Event> down = poll(windows);                            // frame 2
  ASSERT_EQ(types(down), (std::vector<E>{E::KeyDown, E::KeyDown}));
  EXPECT_EQ(down[0].key, 0x10) << "a side of Shift comes as Shift in key events";
  EXPECT_EQ(down[0].window, main);
  EXPECT_EQ(down[1].key, 'Z');
  input.read_key_state(keys);
  // The state array marks a side key twice, under the general Shift code 0x10 and under its own
  // code 0xA1, while the other side, 0xA0, stays clear. The event above carries only the general
  // code.
  EXPECT_EQ(keys[0x10], 0x80);
  EXPECT_EQ(keys[0xA1], 0x80);
  EXPECT_EQ(keys[0xA0], 0);
  EXPECT_EQ(keys['Z'], 0x80);

  std::vector<Event> up = poll(windows);  // frame 3
  ASSERT_EQ(types(up), (std::vector<E>{E::KeyUp}));
  input.read_key_state(keys);
  EXPECT_EQ(keys[0x10], 0);
  EXPECT_EQ(keys[0xA1], 0);

  std::vector<Event> again = poll(windows);  // frame 4: Z was still down
  ASSERT_EQ(again.size(), 1u);
  EXPECT_TRUE(again[0].repeat);
}

TEST(HeadlessWindows, MouseIsPerWindowAndOnlyInsideAWindowMakesEvents) {
  HeadlessWindows windows;
  HeadlessInput input(windows);
  WindowDesc desc;
  desc.client_width = 100;
  desc.client_height = 100;
  desc.shown = true;
  // Without centring the window sits at x = 500 and the default y of 0, which the cursor sums
  // below build on.
  desc.centred = false;
  desc.x = 500;
  std::string error;
  // Centring gives (1920 - 640) / 2 = 640 and (1080 - 480) / 2 = 300.
  WindowId main = open(windows, 640, 480);  // centred: at 640, 300 on the 1920 x 1080 desktop
  WindowId sub = windows.create_window(desc, error);
  // Coordinates are relative to the window a line names. Lines without one mean the main window,
  // even on frame 3, when the second window has the focus.
  windows.set_script(script(
      "at 1 mouse 10 20 window 2\n"
      "at 1 click left window 2\n"
      "at 3 mouse -5 0\n"
      "at 3 click left\n"
      "at 5 mouse 1 1 window 2\n"
      "at 5 wheel 1 window 2\n"));
  poll(windows);

  std::vector<Event> f1 = poll(windows);
  // The order matters: the old window loses the focus and the new one gains it before the button
  // event arrives.
  ASSERT_EQ(types(f1), (std::vector<E>{E::MouseMove, E::Deactivated, E::Activated,
                                       E::MouseButtonDown}));
  EXPECT_EQ(f1[0].window, sub);
  EXPECT_EQ(f1[0].x, 10);
  EXPECT_EQ(f1[0].y, 20);
  EXPECT_EQ(f1[2].window, sub) << "a click gives the window the focus";
  EXPECT_EQ(f1[3].button, kVkLeftButton);
  // The cursor has one place on the desktop, and each window sees it from its own corner, so
  // values may be negative. Here it is at 500 + 10 = 510 across and 20 down, which makes -130 and
  // -280 in the main window.
  CursorPoint in_main = input.cursor_position(main);
  EXPECT_EQ(in_main.x, 510 - 640);
  EXPECT_EQ(in_main.y, 20 - 300);

  EXPECT_EQ(types(poll(windows)), (std::vector<E>{E::MouseButtonUp}));
  // Left of the main window: no messages, but the button is still seen as held.
  EXPECT_TRUE(poll(windows).empty());
  std::array<uint8_t, 256> keys{};
  input.read_key_state(keys);
  EXPECT_EQ(keys[kVkLeftButton], 0x80);
  EXPECT_EQ(input.cursor_position(main).x, -5);
  // Frame 4 has no script line but must still be played to reach the wheel line on frame 5.
  poll(windows);

  std::vector<Event> wheel = poll(windows);
  ASSERT_EQ(types(wheel), (std::vector<E>{E::MouseMove, E::MouseWheel}));
  // One wheel step in the script is 120 in the event, the Windows unit for one notch.
  EXPECT_EQ(wheel[1].wheel, 120);

  // Moves within the second window, so the desktop point is 550, 60 and the main window sees y =
  // 60 - 300 = -240.
  input.move_cursor(sub, 50, 60);
  EXPECT_EQ(input.cursor_position(sub).x, 50);
  EXPECT_EQ(input.cursor_position(main).y, 60 - 300);
}

TEST(HeadlessWindows, FocusFollowsShowMinimiseAndRestore) {
  HeadlessWindows windows;
  WindowId hidden = open(windows, 0, 0, false);
  EXPECT_TRUE(poll(windows).empty()) << "a hidden window gets no focus";
  windows.show(hidden, true);
  EXPECT_EQ(types(poll(windows)), (std::vector<E>{E::Activated}));

  // The change of window state is reported before the change of focus, here and on restore.
  windows.minimise(hidden);
  EXPECT_EQ(types(poll(windows)), (std::vector<E>{E::Minimised, E::Deactivated}));
  EXPECT_TRUE(windows.status(hidden).minimised);
  windows.bring_to_front(hidden);
  EXPECT_TRUE(poll(windows).empty()) << "a minimised window stays down";
  windows.restore(hidden);
  EXPECT_EQ(types(poll(windows)), (std::vector<E>{E::Restored, E::Activated}));
  windows.restore(hidden);
  EXPECT_TRUE(poll(windows).empty()) << "nothing to restore";

  // Three calls before one poll: their events queue up and come out together in call order. One
  // restore undoes only the minimise, so the window is maximised again.
  windows.maximise(hidden);
  windows.minimise(hidden);
  windows.restore(hidden);
  EXPECT_EQ(types(poll(windows)),
            (std::vector<E>{E::Maximised, E::Minimised, E::Deactivated, E::Restored,
                            E::Activated}));
  EXPECT_TRUE(windows.status(hidden).maximised) << "back from minimised into maximised";
}

TEST(HeadlessWindows, ScriptedWindowActions) {
  HeadlessWindows windows;
  WindowId main = open(windows, 640, 480);
  // All six lines fall on frame 1 and run in the order written. The last names a window that does
  // not exist, so it makes no event and its line number, counted from 1, ends up in skipped_lines.
  windows.set_script(script(
      "at 1 drop \"/tmp/\xE7\x94\xBB\xE5\x83\x8F.png\" \"/tmp/\xF0\x9F\x98\x80.png\" \"b\"\n"
      "at 1 text \"\xE3\x81\x82\"\n"
      "at 1 resize 800 600\n"
      "at 1 close\n"
      "at 1 raise\n"
      "at 1 minimise window 4\n"));
  poll(windows);
  std::vector<Event> events = poll(windows);
  ASSERT_EQ(types(events), (std::vector<E>{E::DropFiles, E::TextInput, E::Resized,
                                           E::CloseRequest, E::RaiseRequest}));
  // Names code page 932 cannot write are left out: the engine could not open them.
  EXPECT_EQ(events[0].files, (std::vector<std::string>{"/tmp/\x89\xE6\x91\x9C.png", "b"}));
  // Scripts are UTF-8 but events carry code page 932: E3 81 82 arrives as 82 A0.
  EXPECT_EQ(events[1].text, "\x82\xA0");
  EXPECT_EQ(events[2].width, 800);
  EXPECT_EQ(windows.status(main).width, 800);
  EXPECT_EQ(events[3].window, main);
  // A raise request is meant for the program as a whole, so it carries no window id.
  EXPECT_EQ(events[4].window, kNoWindow);
  EXPECT_EQ(windows.skipped_lines, (std::vector<int>{6}));
}

TEST(HeadlessWindows, DestroyedWindowsDropTheirEventsAndIgnoreCalls) {
  HeadlessWindows windows;
  WindowId w = open(windows, 10, 10);
  // Queues events that nobody has polled yet; destroying the window must remove them along with
  // it.
  windows.minimise(w);
  windows.destroy_window(w);
  EXPECT_TRUE(poll(windows).empty());
  uint8_t pixel[4] = {};
  // The picture itself is well formed, one pixel of 4 bytes with a stride of 4, so the -1 can only
  // come from the missing window.
  EXPECT_EQ(windows.present(w, {pixel, 1, 1, 4}), -1);
  EXPECT_FALSE(windows.status(w).exists);
  EXPECT_EQ(open(windows, 10, 10), w + 1) << "ids are not reused";
}

TEST(HeadlessWindows, RaiseRequestsFromTheGuardBecomeEvents) {
  // The random suffix keeps runs at the same time from sharing a lock folder.
  fs::path dir = fs::temp_directory_path() / ("morvel-raise-" + std::to_string(std::random_device()()));
  {
    // The inner scope ends both guards and the windows before the folder they use is removed.
    InstanceGuard guard(dir.string());
    ASSERT_EQ(guard.claim_instance("game"), LockResult::Taken);
    HeadlessWindows windows(&guard);
    InstanceGuard second(dir.string());
    // The second claim is refused, and that refusal is what sends the raise request to the guard
    // holding the name.
    ASSERT_EQ(second.claim_instance("game"), LockResult::HeldElsewhere);
    bool raised = false;
    // The request may turn up on any of the first 200 polls; a fixed frame would tie the test to
    // timing.
    for (int i = 0; i < 200 && !raised; i++) {
      for (const Event& e : poll(windows)) {
        raised = raised || e.type == E::RaiseRequest;
      }
    }
    EXPECT_TRUE(raised);
  }
  fs::remove_all(dir);
}

// Reads a PNG back as RGB rows.
std::vector<uint8_t> read_png(const std::string& path, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> rgb;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return rgb;
  }
  // The format has to be set before PNG_IMAGE_SIZE, which computes from it: 3 x 2 pixels in RGB
  // make 18 bytes.
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return rgb;
}

TEST(HeadlessWindows, PresentedFramesAreKeptAndDumpedAsPng) {
  HeadlessWindows windows;
  // Must be set before the first present, because pixels are copied only at that moment.
  windows.keep_frames = true;
  WindowId w = open(windows, 3, 2);
  // 3 x 2 pixels in rows of 16 bytes (4 bytes of padding each).
  const uint8_t bgra[32] = {
      0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 9, 9, 9, 9,
      0x10, 0x20, 0x30, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 9, 9, 9, 9,
  };
  // A row needs 3 * 4 = 12 bytes, so 11 is one short and the frame is refused.
  EXPECT_EQ(windows.present(w, {bgra, 3, 2, 11}), -1) << "a stride shorter than a row";
  ASSERT_EQ(windows.present(w, {bgra, 3, 2, 16}), 0);
  // The kept copy is packed: 2 rows of 12 bytes, with the padding of the source rows dropped.
  EXPECT_EQ(windows.window(w)->frame.size(), 24u);

  fs::path path = fs::temp_directory_path() / ("morvel-frame-" + std::to_string(getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(windows.dump_png(w, path.string(), error)) << error;
  int width = 0, height = 0;
  std::vector<uint8_t> rgb = read_png(path.string(), width, height);
  fs::remove(path);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  // Blue and red change places and the fourth byte is ignored: 10 20 30 FF becomes 30 20 10, and a
  // fourth byte of 0 does not make a pixel vanish.
  EXPECT_EQ(rgb, (std::vector<uint8_t>{0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF,
                                       0x30, 0x20, 0x10, 0, 0, 0, 0xFF, 0xFF, 0xFF}));

  // Blanking turns the kept frame black but leaves its size alone.
  windows.blank(w);
  EXPECT_EQ(windows.window(w)->frame, std::vector<uint8_t>(24, 0));
  EXPECT_FALSE(windows.dump_png(w + 1, path.string(), error));
  EXPECT_NE(error.find("no frame"), std::string::npos);
}

// A run keeps no copy of its frames: the presents are counted and sized, the pixels not read
// after the call, and a dump says why it has nothing.
TEST(HeadlessWindows, WithoutKeptFramesPresentCopiesNothing) {
  HeadlessWindows windows;
  WindowId w = open(windows, 3, 2);
  std::vector<uint8_t> bgra(24, 7);
  ASSERT_EQ(windows.present(w, {bgra.data(), 3, 2, 12}), 0);
  bgra.clear();
  bgra.shrink_to_fit();  // freed after the call, as a layer may be
  const HeadlessWindow& shown = *windows.window(w);
  EXPECT_TRUE(shown.frame.empty());
  EXPECT_EQ(shown.frame_width, 3);
  EXPECT_EQ(shown.frame_height, 2);
  EXPECT_EQ(shown.presents, 1u);
  // Blanking must not create a frame buffer when frames are not kept.
  windows.blank(w);
  EXPECT_TRUE(windows.window(w)->frame.empty());
  std::string error;
  EXPECT_FALSE(windows.dump_png(w, "unused.png", error));
  EXPECT_NE(error.find("keep no frames"), std::string::npos) << error;
}

TEST(HeadlessPlatform, ABadInputScriptStopsTheStart) {
  fs::path path = fs::temp_directory_path() / ("morvel-input-" + std::to_string(getpid()) + ".txt");
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("at 1 key down VK_RETURN\nat 2 dance\n", f);
  std::fclose(f);
  PlatformOptions options;
  options.headless = true;
  options.input_script = path.string();
  Platform platform;
  std::string error;
  EXPECT_FALSE(make_platform(options, platform, error));
  EXPECT_NE(error.find(path.string() + ":2: unknown action 'dance'"), std::string::npos) << error;

  // A folder gets its own message, since on Linux opening one for reading can succeed and only the
  // read fails.
  const struct {
    std::string script;
    const char* expected;
  } bad[] = {
      {path.string() + ".missing", "cannot open the input script"},
      {fs::temp_directory_path().string(), "is a folder"},
  };
  for (const auto& c : bad) {
    options.input_script = c.script;
    EXPECT_FALSE(make_platform(options, platform, error)) << c.script;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  fs::remove(path);

  // An empty path means no script. The same options and platform objects then start properly, so
  // the failed attempts have left nothing behind that blocks a later one.
  options.input_script.clear();
  ASSERT_TRUE(make_platform(options, platform, error)) << error;
  EXPECT_STREQ(platform.backend, "headless");
  EXPECT_TRUE(platform.windows && platform.input && platform.instance && platform.clock &&
              platform.dialogs);
}

TEST(HeadlessClock, CalendarTimeStartsFixedAndMovesWithTheVirtualClock) {
  // Compares down to whole seconds only, so a leftover fraction does not count as a difference.
  auto same = [](const WallTime& a, const WallTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
  };
  HeadlessClock clock;
  EXPECT_TRUE(same(clock.wall_time(), kVirtualClockStart));
  // 61999 ms is 1 minute, 1 second and 999 ms; the fraction is cut off, not rounded up to 2
  // seconds.
  clock.sleep_ms(61999);
  EXPECT_TRUE(same(clock.wall_time(), {2000, 1, 1, 0, 1, 1}));
  clock.set_wall_time({2023, 12, 31, 23, 59, 59});
  clock.advance(1000);
  EXPECT_TRUE(same(clock.wall_time(), {2024, 1, 1, 0, 0, 0}));
  // One day, 86,400,000 ms, fits in 32 bits, but 59 of them make 5,097,600,000, more than
  // 4,294,967,296. Counted from 1 January, 31 + 28 days lead to 29 February, which exists only if
  // the leap year is handled.
  for (int day = 0; day < 59; day++) {  // past 29 February, and past the 32-bit wrap
    clock.advance(86400u * 1000u);
  }
  EXPECT_TRUE(same(clock.wall_time(), {2024, 2, 29, 0, 0, 0}));

  // Built with true, the clock follows the machine's local time and not the fixed start.
  HeadlessClock real(true);
  WallTime now = local_time_now();
  EXPECT_EQ(real.wall_time().year, now.year);
  EXPECT_EQ(real.wall_time().day, now.day);
}

TEST(HeadlessPlatform, DialogsArePrintedWithTheirTitlesInUtf8) {
  std::FILE* echo = std::tmpfile();
  ASSERT_NE(echo, nullptr);
  HeadlessDialogs dialogs;
  dialogs.echo = echo;
  MessageBoxRequest box;
  // The second byte of a character can be plain ASCII, here G and [, so the text must be converted
  // by whole characters and not byte by byte.
  box.caption = "\x83G\x83\x89\x81[";  // エラー
  box.text = "line 1\r\nline 2";
  dialogs.message_box(box);
  ErrorDialogRequest request;
  request.title = "MORVEL Debug Info.";
  request.message = "[\x93\xE0\x97\x65]\r\nbad";  // [内容]
  dialogs.error_dialog(request);
  // Needed between writing and reading the same stream; it also puts the position back to the
  // start.
  std::rewind(echo);
  std::string printed(4096, '\0');
  printed.resize(std::fread(printed.data(), 1, printed.size(), echo));
  std::fclose(echo);
  // Each dialog prints its title between == signs, then its text with CR LF turned into LF and a
  // line end added.
  EXPECT_EQ(printed,
            "== \xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC ==\nline 1\nline 2\n"
            "== MORVEL Debug Info. ==\n[\xE5\x86\x85\xE5\xAE\xB9]\nbad\n");
  // Printing does not replace recording: both dialogs are also kept in records.
  EXPECT_EQ(dialogs.records.size(), 2u);
}

}  // namespace
}  // namespace mv::platform
