#include "sound/sound_thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/engine.h"
#include "core/errors.h"
#include "core/logs.h"
#include "platform/dialogs.h"
#include "sound/sound_pass.h"
#include "sound/sound_playback.h"

namespace mv::sound {

namespace {

constexpr int32_t kErrRingFull = 110200;
constexpr uint32_t kBusySleepMs = 3;
constexpr uint32_t kIdleSleepMs = 20;

// 複数曲連結OGGには対応していません。
const char kChainedOgg[] = "\x95\xA1\x90\x94\x8B\xC8\x98" "A\x8C\x8BOGG\x82\xC9\x82\xCD\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// エラー番号：%d ... サウンド関係で内部エラーが発生しました。処理を停止します。...
const char kInternalError[] = "\x83G\x83\x89\x81[\x94\xD4\x8D\x86\x81" "F%d\n\n\x83T\x83" "E\x83\x93\x83h\x8A\xD6\x8CW\x82\xC5\x93\xE0\x95\x94\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B\x8F\x88\x97\x9D\x82\xF0\x92\xE2\x8E~\x82\xB5\x82\xDC\x82\xB7\x81" "B\n\n\x82\xB1\x82\xCC\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xBD\x8F\xEA\x8D\x87\x81" "A\x8BX\x82\xB5\x82\xAF\x82\xEA\x82\xCE\x83G\x83\x89\x81[\x94\xD4\x8D\x86\x82\xC6\x88\xEA\x8F\x8F\x82\xC9\n\x83V\x83X\x83" "e\x83\x80\x90\xA7\x8D\xEC\x8E\xD2\x82\xDC\x82\xC5\x82\xB2\x95\xF1\x8D\x90\x82\xA2\x82\xBD\x82\xBE\x82\xAF\x82\xDC\x82\xB7\x82\xC6\x94\xF1\x8F\xED\x82\xC9\x8F\x95\x82\xA9\x82\xE8\x82\xDC\x82\xB7\x81" "B";
const char kErrorCaption[] = "DEBUG Message";

bool ring_waiting(Engine& engine) {
  EngineLockGuard lock(engine.lock);
  return engine.sound->read_index != engine.sound->write_index;
}

// The sound thread's own box, then the same record as any error report: a line in info.txt,
// and the run ends with status 1.
void show_sound_error(Engine& engine, int error) {
  char text[1024];
  if (error == -1045) {
    std::snprintf(text, sizeof text, "%s", kChainedOgg);
  } else {
    std::snprintf(text, sizeof text, kInternalError, -error);
  }
  std::string message = text;
  {
    EngineLockGuard lock(engine.lock);
    if (!engine.sound->error_detail.empty()) {
      message += "\n\n" + engine.sound->error_detail;
    }
  }
  platform::MessageBoxRequest box;
  box.caption = kErrorCaption;
  box.text = message;
  engine.platform.dialogs->message_box(box);
  std::string one_line = message;
  std::replace(one_line.begin(), one_line.end(), '\n', ' ');
  EngineLockGuard lock(engine.lock);
  engine.errors.message = message;
  engine.errors.logged =
      write_info_line(engine, "ERR", "error %d: %s", -error, one_line.c_str());
  engine.errors.dialog_shown = true;
  engine.errors.report_count++;
  engine.errors.halting_report = true;  // the game stops with it
  engine.flags.halted = true;
}

// Tells the commands waiting for a request that a pass has run.
void announce_pass(SoundState& s) {
  {
    std::lock_guard<std::mutex> lock(s.wake_mutex);
    ++s.passes;
  }
  s.passed.notify_all();
}

// One turn of the thread's loop after its sleep; false once the loop is left.
bool run_pass(Engine& engine) {
  int result = 0;
  {
    EngineLockGuard lock(engine.lock);
    engine.sound->pass_due = false;
    result = sound_pass(engine);
    if (result >= 0 && engine.flags.halted) {
      announce_pass(*engine.sound);
      return false;
    }
  }
  announce_pass(*engine.sound);
  if (result < 0) {
    show_sound_error(engine, result);
    return false;
  }
  return true;
}

void finish(Engine& engine, platform::Clock& clock) {
  EngineLockGuard lock(engine.lock);
  clock.sleep_ms(kIdleSleepMs);
  if (Node* root = engine.trees.sound.root) {
    walk_siblings(root->first_child, [](Node* n) {
      if (SoundObject* o = sound_of(n)) {
        release_sound(*o);
      }
      return 0;
    });
  }
  engine.sound->thread_state = kThreadFinished;
}

// The thread's sleep between passes, cut short when a request is queued.
void sleep_until_woken(SoundState& s, uint32_t ms) {
  std::unique_lock<std::mutex> lock(s.wake_mutex);
  s.wake.wait_for(lock, std::chrono::milliseconds(ms), [&s] { return s.wake_pending; });
  s.wake_pending = false;
}

void thread_main(Engine& engine) {
  platform::Clock& clock = *engine.platform.clock;
  do {
    sleep_until_woken(*engine.sound, ring_waiting(engine) ? kBusySleepMs : kIdleSleepMs);
  } while (run_pass(engine));
  finish(engine, clock);
}

// The headless sound thread: the engine's clock, with a pass run each time a sleep crosses the
// time the thread would have woken at.
class SoundPassClock final : public platform::Clock {
 public:
  SoundPassClock(Engine& engine, std::unique_ptr<platform::Clock> inner)
      : engine_(engine), inner_(std::move(inner)), next_pass_(inner_->now_ms() + kIdleSleepMs) {}

  uint32_t now_ms() override { return inner_->now_ms(); }
  platform::WallTime wall_time() override { return inner_->wall_time(); }
  void sleep_ms(uint32_t ms) override {
    while (engine_.sound->thread_state == kThreadRunning) {
      // Time moved without a sleep (a test advancing the clock), or a request was queued: the
      // pass is due now.
      const int32_t ahead = static_cast<int32_t>(next_pass_ - inner_->now_ms());
      const uint32_t to_pass = ahead < 0 || pass_due() ? 0 : static_cast<uint32_t>(ahead);
      if (to_pass > ms) {
        break;
      }
      inner_->sleep_ms(to_pass);
      ms -= to_pass;
      if (!run_pass(engine_)) {
        finish(engine_, *inner_);
        break;
      }
      next_pass_ = inner_->now_ms() + (ring_waiting(engine_) ? kBusySleepMs : kIdleSleepMs);
    }
    inner_->sleep_ms(ms);
  }
  std::unique_ptr<platform::Clock> take_inner() { return std::move(inner_); }

 private:
  bool pass_due() {
    EngineLockGuard lock(engine_.lock);
    return engine_.sound->pass_due;
  }

  Engine& engine_;
  std::unique_ptr<platform::Clock> inner_;
  uint32_t next_pass_;
};

}  // namespace

void start_sound_thread(Engine& engine) {
  SoundState& s = *engine.sound;
  for (RequestSlot& slot : s.ring) {
    slot.name = std::make_unique<char[]>(kRequestNameBytes);
  }
  s.thread_state = kThreadRunning;
  s.stepped = std::strcmp(engine.platform.backend, "headless") == 0;
  if (s.stepped) {
    engine.platform.clock =
        std::make_unique<SoundPassClock>(engine, std::move(engine.platform.clock));
  } else {
    s.thread = std::thread(thread_main, std::ref(engine));
  }
}

void wait_for_sound_thread(Engine& engine) {
  SoundState& s = *engine.sound;
  for (;;) {
    {
      EngineLockGuard lock(engine.lock);
      if (s.thread_state != kThreadRunning) {
        break;
      }
    }
    engine.platform.clock->sleep_ms(1);
  }
  if (s.thread.joinable()) {
    s.thread.join();
  }
  if (s.stepped) {
    auto* clock = static_cast<SoundPassClock*>(engine.platform.clock.get());
    engine.platform.clock = clock->take_inner();
    s.stepped = false;
  }
}

int queue_request(Engine& engine, Node* target, Request operation, int32_t value,
                  const char* name) {
  SoundState& s = *engine.sound;
  bool slot_full = false;
  uint32_t queued = 0;
  {
    EngineLockGuard lock(engine.lock);
    const uint32_t slot = s.write_index;
    queued = slot;
    const uint32_t next = (slot + 1) % kRingSlots;
    if (next != s.read_index) {
      RequestSlot& r = s.ring[slot];
      r.target = target;
      r.operation = operation;
      r.value = value;
      if (name != nullptr && r.name) {
        std::strncpy(r.name.get(), name, kRequestNameBytes - 1);
        r.name[kRequestNameBytes - 1] = '\0';
      }
      r.done = 0;
      s.write_index = next;
      s.pass_due = true;
    } else {
      slot_full = true;
    }
  }
  if (slot_full) {
    report_in_script(engine, kErrRingFull, 0);
    return -1;
  }
  {
    std::lock_guard<std::mutex> lock(s.wake_mutex);
    s.wake_pending = true;
  }
  s.wake.notify_one();
  return static_cast<int>(queued);
}

namespace {

// Polls `done` (read under the engine lock) with 1 ms sleeps; on a real thread each poll also
// ends as soon as a pass has run, so a command returns right after the pass that served it.
template <class Done>
void wait_for(Engine& engine, Done done) {
  SoundState& s = *engine.sound;
  for (;;) {
    uint64_t seen = 0;
    {
      std::lock_guard<std::mutex> lock(s.wake_mutex);
      seen = s.passes;
    }
    bool due = false;
    {
      EngineLockGuard lock(engine.lock);
      if (done() || s.thread_state != kThreadRunning) {
        return;
      }
      due = s.pass_due;
    }
    if (s.stepped) {
      // The pass a queued request made due runs at once, as the woken thread would; later
      // passes come with the time asleep.
      engine.platform.clock->sleep_ms(due ? 0 : 1);
      continue;
    }
    std::unique_lock<std::mutex> lock(s.wake_mutex);
    s.passed.wait_for(lock, std::chrono::milliseconds(1), [&s, seen] { return s.passes != seen; });
  }
}

}  // namespace

void wait_until_served(Engine& engine, int slot) {
  if (slot < 0) {
    return;
  }
  const RequestSlot& r = engine.sound->ring[static_cast<size_t>(slot)];
  wait_for(engine, [&r] { return r.done != 0; });
}

void wait_until_idle(Engine& engine, const SoundObject& object) {
  wait_for(engine, [&object] { return object.state == SoundPhase::Idle; });
}

}  // namespace mv::sound
