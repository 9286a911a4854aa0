// The window procedure on headless windows: close reasons and the confirmation, activation and
// the click guard, minimise and maximise requests, dropped files, the raise request and quit.
#include "ui_fixture.h"
#include "ui/ui_state.h"
#include "files/files_state.h"

namespace mv {
namespace {

using platform::BoxAnswer;
using platform::Event;
using platform::EventType;
using test::UiFixture;

// 終了します。よろしいですか？
const char kCloseQuestion[] =
    "\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81"
    "B\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82"
    "\xB7\x82\xA9\x81H";

// Sends one close event through each row and checks its effect on the box, the window, the pump
// and the engine flags. With kCloseAsksFirst, a No leaves the window open and the engine running,
// while a Yes closes and halts. With kCloseOnly the window goes but the engine runs on, so closing
// and quitting are checked separately.
TEST(CloseRequest, EachCloseReason) {
  struct Case {
    uint8_t reason;
    BoxAnswer answer;
    bool asks;
    bool closes;
    bool quits;
    int64_t close_requested;
  };
  const Case cases[] = {
      {kCloseRaisesRequest, BoxAnswer::Yes, false, false, false, 1},
      {kCloseAsksFirst, BoxAnswer::No, true, false, false, 0},
      {kCloseAsksFirst, BoxAnswer::Yes, true, true, true, 0},
      {kCloseAndQuit, BoxAnswer::Yes, false, true, true, 0},
      {kCloseOnly, BoxAnswer::Yes, false, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reason " << int{c.reason} << " answer "
                                    << (c.answer == BoxAnswer::Yes ? "yes" : "no"));
    UiFixture f;
    f.engine.frame_clock.keep_running_when_inactive = 0;
    f.engine.ui->windows.records[0].close_reason = c.reason;
    // The cursor starts hidden in both the engine's state and the window system, so if the policy
    // below sees it shown, the close handling must have shown it for the question.
    f.engine.ui->input.cursor.shown = 0;
    f.engine.ui->input.cursor.auto_hide = 0;
    f.windows.input.cursor_shown = false;
    bool open_while_asking = false;
    bool cursor_while_asking = false;
    // The policy runs while the box is up, the one moment when the confirmation flag can be seen
    // at 1; by the checks after the passes it is back to 0.
    f.dialogs.policy = [&](const platform::MessageBoxRequest&) {
      open_while_asking = f.engine.ui->windows.close_confirmation_open == 1;
      cursor_while_asking = f.windows.input.cursor_shown;
      return c.answer;
    };
    f.script("at 1 close\n");
    // Pass 0 gives the window its focus and pass 1 delivers the close, so only the second result
    // is kept. The third pass would show a second question or a late change.
    f.pass();
    bool pumped = f.pass();
    f.pass();

    EXPECT_EQ(f.dialogs.records.size(), c.asks ? 1u : 0u);
    if (c.asks && !f.dialogs.records.empty()) {
      EXPECT_EQ(f.dialogs.records[0].text, kCloseQuestion);
      EXPECT_EQ(f.dialogs.records[0].caption, "Game");
      EXPECT_TRUE(open_while_asking);
      EXPECT_TRUE(cursor_while_asking);
    }
    EXPECT_EQ(f.engine.ui->windows.close_confirmation_open, 0);
    EXPECT_EQ(f.main_window().open, !c.closes);
    EXPECT_EQ(f.engine.ui->windows.closed_marker[0], c.closes ? -1 : 0);
    EXPECT_EQ(pumped, !c.quits);
    EXPECT_EQ(f.engine.flags.running, !c.quits);
    EXPECT_EQ(f.engine.flags.halted, c.quits);
    // Only kCloseRaisesRequest leaves a 1 here: the window stays open and the request is merely
    // recorded. The reasons that close or ask leave it at 0.
    EXPECT_EQ(f.engine.ui->windows.close_requested, c.close_requested);
    if (!c.closes) {
      EXPECT_EQ(f.engine.frame_clock.paused, 0);  // still active, so not paused
    }
  }
}

TEST(CloseRequest, TheEnginesOwnCloseQuitsWhateverTheReason) {
  UiFixture f;
  // The asking reason is chosen on purpose: if this close took the path of a close event, a box
  // would be recorded.
  f.engine.ui->windows.records[0].close_reason = kCloseAsksFirst;
  f.pass();
  close_main_window(f.engine);
  EXPECT_TRUE(f.dialogs.records.empty());
  EXPECT_FALSE(f.main_window().open);
  EXPECT_TRUE(f.engine.flags.halted);
  EXPECT_FALSE(f.pass());
}

TEST(Activation, ActiveFlagAndTheClickGuard) {
  UiFixture f;
  f.script("at 7 deactivate\nat 8 activate\n");
  std::vector<int> guard;
  for (int i = 0; i < 10; i++) {
    f.pass();
    // Read after the whole pass, input update included. Pass 0 leaves 4, each later pass takes one
    // off until pass 4 reaches 0, and it stays there through the deactivation of pass 7. Pass 8
    // activates again and restores 4, and pass 9 leaves 3.
    guard.push_back(f.engine.ui->input.click_guard);
  }
  // Activation at pass 0 and again at pass 8 brings the window to the front once each.
  EXPECT_EQ(guard, (std::vector<int>{4, 3, 2, 1, 0, 0, 0, 0, 4, 3}));
  EXPECT_EQ(f.main_window().raised, 2);
  EXPECT_EQ(f.engine.ui->windows.records[0].active, 1);
  EXPECT_EQ(f.engine.ui->input.active_window, 0);
}

// The first frame runs before any event has been pumped: the window shown at start is active
// then, so its keys are read and a pause switch is taken on tick 0.
TEST(Activation, AWindowShownAtStartIsActiveBeforeAnyEvent) {
  constexpr uint8_t kReturn = 13;
  UiFixture f;
  EXPECT_EQ(f.engine.ui->windows.records[0].active, 1);
  f.windows.input.keys[kReturn] = 0x80;
  // Polled without pumping first, so the key can only count if creating the window already made it
  // active.
  poll_input(f.engine);
  EXPECT_EQ(f.engine.ui->input.active_window, 0);
  EXPECT_EQ(f.engine.ui->input.raw[kReturn], 0x80);

  // A bare GameRun is used because the fixture always creates its window shown. Here the window
  // starts hidden and inactive, and show_window alone must make it active, with no pump in
  // between.
  test::GameRun hidden_at_start;
  Engine& e = hidden_at_start.engine;
  install_ui_hooks(e);
  ASSERT_TRUE(create_main_window(e, "Game", 320, 240, false, false));
  EXPECT_EQ(e.ui->windows.records[0].active, 0);
  show_window(e, 0, true);
  EXPECT_EQ(e.ui->windows.records[0].active, 1);
}

TEST(Minimise, PassedOnOnlyWhenAllowed) {
  struct Case {
    uint8_t allowed;
    bool by_engine;
    bool minimised;
    int64_t requested;
  };
  // In order: a player's minimise that is not allowed becomes a request of 1 and the window stays
  // up; an allowed one is carried out without a request; the engine's own call minimises even with
  // allowed at 0.
  for (const Case& c :
       {Case{0, false, false, 1}, Case{1, false, true, 0}, Case{0, true, true, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << "allowed " << int{c.allowed} << " by engine " << c.by_engine);
    UiFixture f;
    f.engine.ui->windows.records[0].minimise_allowed = c.allowed;
    f.script(c.by_engine ? "" : "at 1 minimise\n");
    f.pass();
    if (c.by_engine) {
      minimise_window(f.engine, 0);
    }
    f.pass();
    // The extra pass leaves room for the change of activity that follows minimising, which the
    // last check reads.
    f.pass();
    EXPECT_EQ(f.main_window().minimised, c.minimised);
    EXPECT_EQ(f.engine.ui->windows.minimise_requested, c.requested);
    EXPECT_EQ(f.engine.ui->windows.records[0].active, c.minimised ? 0 : 1);
  }
}

TEST(Maximise, OnlyRaisesTheRequestWithTheWindowIndex) {
  UiFixture f;
  f.script("at 1 maximise\n");
  f.pass();
  f.pass();
  EXPECT_FALSE(f.main_window().maximised);
  // The request for the window in record 0 reads 1, not the bare index 0.
  EXPECT_EQ(f.engine.ui->windows.maximise_requested, 1);
}

TEST(RaiseRequest, RestoresAMinimisedWindowAndBringsItToTheFront) {
  UiFixture f;
  // Without this the minimise would only raise a request, as the Minimise test shows, and there
  // would be nothing to restore.
  f.engine.ui->windows.records[0].minimise_allowed = 1;
  f.script("at 1 minimise\nat 3 raise\n");
  f.pass();
  f.pass();
  f.pass();
  ASSERT_TRUE(f.main_window().minimised);
  // The activation of pass 0 has already counted as a raise, so the count is compared with this
  // value and not with 0.
  int raised = f.main_window().raised;
  f.pass();
  EXPECT_FALSE(f.main_window().minimised);
  EXPECT_GT(f.main_window().raised, raised);
  f.pass();
  EXPECT_EQ(f.engine.ui->windows.records[0].active, 1);
}

TEST(DroppedFiles, ADropReplacesTheList) {
  UiFixture f;
  f.script("at 1 drop \"old1.txt\" \"old2.txt\"\nat 2 drop \"a.png\" \"b.ogg\" \"c d.txt\"\n");
  f.pass();
  f.pass();
  // Pass 1 delivered the first drop. The second brings three names and the list must then hold 3,
  // not 5.
  EXPECT_EQ(f.engine.ui->windows.dropped_files.size(), 2u);
  f.pass();
  const std::vector<std::string>& list = f.engine.ui->windows.dropped_files;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0].ends_with("a.png")) << list[0];
  EXPECT_TRUE(list[1].ends_with("b.ogg")) << list[1];
  EXPECT_TRUE(list[2].ends_with("c d.txt")) << list[2];
}

TEST(DroppedFiles, CountAndNameLengthAreCapped) {
  UiFixture f;
  Event e;
  e.type = EventType::DropFiles;
  // The event goes straight to the handler, so it needs the real window id; events of unknown
  // windows have no effect.
  e.window = f.main_id();
  e.files.assign(kMaxDroppedFiles + 1, "x");
  e.files[0] = std::string(300, 'n');
  e.files[1] = std::string(260, 'm');
  handle_window_event(f.engine, e);
  const std::vector<std::string>& list = f.engine.ui->windows.dropped_files;
  ASSERT_EQ(list.size(), kMaxDroppedFiles);
  // The 300-byte name is cut to its first 260 bytes, while the one of exactly 260 is kept whole.
  // The entry beyond kMaxDroppedFiles is dropped.
  EXPECT_EQ(list[0], std::string(260, 'n'));
  EXPECT_EQ(list[1], std::string(260, 'm'));
}

TEST(WindowEvents, KeysButtonsAndEventsOfUnknownWindows) {
  UiFixture f;
  // F10 and Alt are the system keys: swallowed, they leave the last key alone.
  f.script("at 1 key press VK_ESCAPE\nat 2 mouse 5 5\nat 3 click middle\nat 4 key press VK_F10\n"
           "at 6 key press VK_LMENU\nat 8 key press VK_MENU\n");
  for (int i = 0; i < 10; i++) {
    f.pass();
  }
  // 27 is Escape from pass 1. Neither F10 nor the two Alt presses after it may replace it,
  // although F10, key 121, still reaches the polled key table.
  EXPECT_EQ(f.engine.ui->windows.last_key, 27);
  EXPECT_NE(f.engine.ui->input.keys[121].presses, 0);  // still polled like any key
  EXPECT_EQ(f.engine.ui->windows.mouse_buttons, 4);

  Event stray;
  stray.type = EventType::CloseRequest;
  stray.window = 99;
  handle_window_event(f.engine, stray);
  EXPECT_EQ(f.engine.ui->windows.close_requested, 0);
}

TEST(WindowFrame, WithoutTheResizableSettingTheFrameSnapsBack) {
  for (bool resizable : {false, true}) {
    SCOPED_TRACE(resizable ? "resizable" : "fixed");
    UiFixture f;
    f.engine.ui->windows.resizable = resizable;
    f.script("at 1 resize 800 500\n");
    f.pass();
    f.pass();
    const platform::HeadlessWindow* w = f.windows.window(f.main_id());
    EXPECT_EQ(w->width, resizable ? 800 : 640);
    EXPECT_EQ(w->height, resizable ? 500 : 480);
    // The picture keeps its size either way: the window system scales it.
    EXPECT_EQ(f.engine.ui->windows.records[0].client_width, 640);
  }
}

// Alt is held from pass 1 to pass 6, so the Enters of passes 2 and 4 are Alt+Enter and the one of
// pass 7 is plain. With option 0 the first two switch to full screen and back; with option 1
// neither does anything.
TEST(AltEnter, SwitchesFullScreenUnlessTheGameForbidsIt) {
  for (uint8_t option : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "option " << int{option});
    UiFixture f;
    f.engine.ui->windows.full_screen_available = true;
    f.engine.ui->windows.records[0].option = option;
    f.script("at 1 key down VK_MENU\nat 2 key press VK_RETURN\nat 4 key press VK_RETURN\n"
             "at 6 key up VK_MENU\nat 7 key press VK_RETURN\n");
    f.pass();
    f.pass();
    f.pass();
    EXPECT_EQ(f.engine.ui->windows.full_screen, option == 0 ? 1 : 0);
    EXPECT_EQ(f.windows.window(f.main_id())->full_screen, option == 0);
    f.pass();
    f.pass();
    EXPECT_EQ(f.engine.ui->windows.full_screen, 0);  // pressed again: back to the window
    for (int i = 0; i < 4; i++) f.pass();
    EXPECT_EQ(f.engine.ui->windows.full_screen, 0);  // Enter alone is the game's
    EXPECT_EQ(f.engine.ui->windows.last_key, 13);
  }
}

TEST(WindowEvents, QuitEndsThePump) {
  UiFixture f;
  f.script("at 2 quit\n");
  EXPECT_TRUE(f.pass());
  EXPECT_TRUE(f.pass());
  EXPECT_FALSE(f.pass());
}

TEST(MainWindow, CreationFailureIsLoggedWithTheReason) {
  // The fixture expects its window to be created, so the failing call is made on a bare run. A
  // failed creation leaves the same marker, -1, as a closed window.
  test::GameRun run;
  EXPECT_FALSE(create_main_window(run.engine, "Game", 20000, 480, true, false));
  EXPECT_EQ(run.engine.ui->windows.records[0].window, platform::kNoWindow);
  EXPECT_EQ(run.engine.ui->windows.closed_marker[0], -1);
  std::string log = run.t.read_file("info.txt");
  EXPECT_NE(log.find("main window 20000x480 could not be created"), std::string::npos) << log;
  EXPECT_NE(log.find("out of range"), std::string::npos) << log;
}

}  // namespace
}  // namespace mv
