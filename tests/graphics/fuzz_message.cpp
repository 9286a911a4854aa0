// Drives the message window with arbitrary items: characters (any bytes), control codes (known
// and unknown), styles, pen positions, resets and message steps with keys held or pressed. The
// window must keep its items and styles in step and never draw outside its target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/engine.h"
#include "graphics/display_fixture.h"
#include "graphics/graphics_state.h"
#include "graphics/message_step.h"
#include "graphics/message_window.h"
#include "graphics/text_start.h"
#include "script/task.h"
#include "ui/input.h"
#include "ui/ui_state.h"

namespace {

struct Fuzz {
  mv::test::DisplayScene scene{160, 120};
  mv::Node* target = nullptr;

  Fuzz() {
    mv::Engine& e = scene.engine;
    e.logs.info_path = (scene.t.dir / "no-such-folder" / "info.txt").string();
    e.platform.font_files = {MORVEL_TEST_FONT_GOTHIC};
    mv::start_text(e);
    target = scene.sprite("msg", 120, 80, {0, 0, 0, 0}, 1);
    e.graphics->message_target = target;
  }
};

// Made before the first input and destroyed at exit: fontconfig keeps its patterns through
// offsets that the leak checker cannot follow, so they must be freed rather than left reachable.
Fuzz* the_fuzz = nullptr;

Fuzz& fuzz() { return *the_fuzz; }

void check(const mv::MessageWindow& w) {
  if (w.styles.size() != w.stream.size() || w.stream.size() > mv::MessageWindow::kItemLimit ||
      static_cast<size_t>(w.next_item) > w.stream.size() || w.next_item < 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  the_fuzz = new Fuzz;
  std::atexit([] { delete the_fuzz; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz& f = fuzz();
  mv::Engine& e = f.scene.engine;
  mv::MessageWindow& w = *e.message;
  w = mv::MessageWindow{};
  w.key_hold = [](mv::Engine& en, int64_t key) { return mv::key_number_hold(en.ui->input, key); };
  w.advance_keys[0] = 13;
  w.skip_keys[0] = 17;
  e.flags.halted = false;
  mv::TaskRecord task;
  size_t i = 0;
  auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    const uint8_t op = next();
    switch (op % 8) {
      case 0: {
        std::string ch(1, static_cast<char>(next()));
        if (mv::sjis_is_lead(static_cast<unsigned char>(ch[0])) && (op & 8) != 0) {
          ch.push_back(static_cast<char>(next()));
        }
        mv::append_message_character(w, ch);
        break;
      }
      case 1: mv::append_message_control(w, "CEPpRrZ\0"[next() % 8]); break;
      case 2:
        w.font_size = next();
        w.line_size = next();
        w.top_colour = next() << 16 | next();
        w.bottom_colour = (op & 8) != 0 ? -1 : next();
        w.bold = (op >> 4) & 1;
        break;
      case 3: {
        e.frame_clock.frame_time += next();
        const uint8_t keys = next();
        e.ui->input.keys[13].hold = keys & 3;
        e.ui->input.keys[17].hold = (keys >> 2) & 3;
        task.message_wait = 1;
        mv::message_step(e, task);
        e.flags.halted = false;
        break;
      }
      case 4:
        w.reset_pending = 1;
        mv::reset_message(w);
        break;
      case 5:
        w.mode = op >> 7;
        w.smooth = (op >> 6) & 1;
        w.blend = (op >> 5) & 1;
        break;
      case 6: w.char_delay = next(); break;
      case 7:
        w.pen_x = static_cast<int8_t>(next()) * 4;
        w.pen_y = static_cast<int8_t>(next()) * 4;
        break;
    }
    check(w);
  }
  return 0;
}
