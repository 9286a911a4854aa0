// The engine-drawn dialogs in real windows on a virtual X server, answered by synthetic keys,
// clicks and typed text. CTest's platform_sdl_dialogs_xvfb sets MORVEL_XVFB_TEST; the test then
// runs itself again inside xvfb-run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace mv::platform {
namespace {

// Once a shown window titled `title` exists, sends it `events` (their window ids filled in).
// The dialog runs on the main thread meanwhile; SDL_PushEvent may be called from any thread.
class Answerer {
 public:
  Answerer(std::string title, std::vector<SDL_Event> events)
      : thread_([this, title = std::move(title), events = std::move(events)]() mutable {
          for (int tries = 0; tries < 500 && !found_; tries++) {
            for (Uint32 id = 1; id < 64 && !found_; id++) {
              SDL_Window* w = SDL_GetWindowFromID(id);
              if (w != nullptr && title == SDL_GetWindowTitle(w) &&
                  (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0) {
                found_ = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                for (SDL_Event& e : events) {
                  e.window.windowID = id;  // the same place in every event kind sent here
                  SDL_PushEvent(&e);
                }
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  ~Answerer() { thread_.join(); }
  bool found() {
    thread_.join();
    thread_ = std::thread([] {});
    return found_;
  }

 private:
  std::atomic<bool> found_{false};
  std::thread thread_;
};

SDL_Event key(SDL_Keycode sym, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event typed(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event close_box() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  return e;
}

void answer_dialogs() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  std::string error;
  std::unique_ptr<SdlWindows> windows = SdlWindows::open(nullptr, error);
  ASSERT_TRUE(windows) << error;
  SdlDialogs dialogs(windows.get());

  MessageBoxRequest box{.caption = "keys", .text = "Yes, no or cancel?",
                        .buttons = BoxButtons::YesNoCancel};
  {
    Answerer a("keys", {key(SDLK_RIGHT), key(SDLK_RETURN)});
    EXPECT_EQ(dialogs.message_box(box), BoxAnswer::No);
    EXPECT_TRUE(a.found());
  }
  {
    box.default_button = 1;
    Answerer a("keys", {key(SDLK_LEFT), key(SDLK_SPACE)});
    EXPECT_EQ(dialogs.message_box(box), BoxAnswer::Yes);
  }
  {
    Answerer a("keys", {key(SDLK_ESCAPE)});
    EXPECT_EQ(dialogs.message_box(box), BoxAnswer::Cancel);
    EXPECT_TRUE(a.found());
  }
  {
    // "ボタン" (a Japanese box gets Japanese labels): a click on its third button.
    MessageBoxRequest clicked{.caption = "click", .text = "\x83{\x83^\x83\x93",
                              .buttons = BoxButtons::YesNoCancel};
    const DialogLayout layout = lay_out_dialog(message_box_spec(clicked), kDialogFontHeight);
    const DialogRect& third = layout.buttons[2];
    const int x = third.x + third.w / 2, y = third.y + third.h / 2;
    Answerer a("click", {mouse(SDL_MOUSEBUTTONDOWN, x, y), mouse(SDL_MOUSEBUTTONUP, x, y)});
    EXPECT_EQ(dialogs.message_box(clicked), BoxAnswer::Cancel);
    EXPECT_TRUE(a.found());
  }
  {
    // Escape and the close box leave the input dialog open; typed text arrives in Shift-JIS.
    InputBoxRequest input{.title = "input", .prompt = "name?", .initial = "a"};
    Answerer a("input", {key(SDLK_ESCAPE), close_box(), typed("\xE6\xBC\xA2\xE5\xAD\x97"),
                         key(SDLK_RETURN)});
    std::string text;
    EXPECT_TRUE(dialogs.input_box(input, text));
    EXPECT_EQ(text, "a\x8A\xBF\x8E\x9A");
    EXPECT_TRUE(a.found());
  }
  {
    // The edit button opens the editor and leaves the dialog open; its letter closes it.
    int edits = 0;
    ErrorDialogRequest request{.title = "error", .message = "line 1\r\nline 2",
                               .edit = EditButton::Enabled, .on_edit = [&] { edits++; }};
    Answerer a("error", {key(SDLK_RETURN), key(SDLK_e), key(SDLK_x)});
    dialogs.error_dialog(request);
    EXPECT_EQ(edits, 2);
    EXPECT_TRUE(a.found());
  }
  {
    // Ctrl+C puts the whole report on this X server's clipboard in UTF-8 ("漢字" in the
    // report), and the dialog stays open for Escape.
    SDL_SetClipboardText("");
    ErrorDialogRequest request{.title = "copy", .message = "line 1\r\n\x8A\xBF\x8E\x9A [A_B]",
                               .edit = EditButton::Absent, .on_edit = nullptr};
    Answerer a("copy", {key(SDLK_c, KMOD_LCTRL), key(SDLK_ESCAPE)});
    dialogs.error_dialog(request);
    EXPECT_TRUE(a.found());
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "line 1\n\xE6\xBC\xA2\xE5\xAD\x97 [A_B]");
    SDL_free(copied);
  }
  {
    // The self-closing box needs no answer.
    MessageBoxRequest timed{.caption = "timed", .text = "saved"};
    timed.close_after_ms = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialogs.message_box(timed), BoxAnswer::Ok);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  }
}

TEST(SdlDialogsXvfb, BoxesAreAnsweredByKeysClicksAndTypedText) {
  if (std::getenv("MORVEL_XVFB_CHILD") != nullptr) {
    answer_dialogs();
    return;
  }
  if (std::getenv("MORVEL_XVFB_TEST") == nullptr) {
    GTEST_SKIP() << "run by the platform_sdl_dialogs_xvfb test";
  }
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs xvfb and xauth)";
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // X11 and D-Bus libraries that SDL loads keep allocations past their unloading.
  const std::string command =
      "MORVEL_XVFB_CHILD=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 800x600x24' '" +
      self + "' --gtest_filter=SdlDialogsXvfb.BoxesAreAnsweredByKeysClicksAndTypedText";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
}  // namespace mv::platform
