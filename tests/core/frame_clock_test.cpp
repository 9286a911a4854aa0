/*
 * Checks frame pacing, the per-second counters, the script timers and the pause of an inactive
 * window. All of it runs on a HeadlessClock that moves only when a test advances it or pace_frame
 * sleeps, so the expected times are exact.
 */
#include "core/frame_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"

namespace mv {
namespace {

using platform::HeadlessClock;

TEST(FrameClock, SixtyFramesMixSixteenAndSeventeenMilliseconds) {
  HeadlessClock clock(false, 1000);
  FrameClock fc;
  // Starts the reference at the clock's own time, so that the first frame counts as on time and
  // not as a stall.
  fc.frame_reference = 1000;
  std::vector<uint32_t> periods;
  uint32_t before = clock.now_ms();
  for (int i = 0; i < 8; i++) {
    EXPECT_FALSE(pace_frame(fc, clock));
    periods.push_back(clock.now_ms() - before);
    before = clock.now_ms();
  }
  // Whole milliseconds cannot hold a sixtieth of a second, so the remainder is carried on: the
  // eight periods add up to 133 ms, against 133.3 for 8/60 s.
  EXPECT_EQ(periods, (std::vector<uint32_t>{16, 17, 16, 17, 17, 16, 17, 17}));
  EXPECT_EQ(fc.frame_time, clock.now_ms());
}

TEST(FrameClock, LateFrames) {
  const struct {
    uint32_t late_ms;  // beyond the 16 ms period
    int32_t frame_skip;
    bool skip;
  } cases[] = {
      {60, 1, true},    // 60 >= 3 x 16
      {60, 0, false},   // skipping not allowed
      {47, 1, false},   // just under 3 periods
      {300, 1, false},  // a stall: counted as not late
  };
  for (const auto& c : cases) {
    HeadlessClock clock(false, 5000);
    FrameClock fc;
    fc.frame_reference = 5000;
    fc.frame_skip = c.frame_skip;
    clock.advance(16 + c.late_ms);
    uint32_t now = clock.now_ms();
    EXPECT_EQ(pace_frame(fc, clock), c.skip) << c.late_ms;
    EXPECT_EQ(clock.now_ms(), now) << "a late frame never sleeps";
    EXPECT_EQ(fc.frame_time, now);
    uint32_t late = c.late_ms >= 250 ? 0 : c.late_ms;
    // For 60 ms late, now is 5000 + 16 + 60 = 5076 and the reference becomes 5136. A stall counts
    // as 0 late, so the reference is simply now.
    EXPECT_EQ(fc.frame_reference, now + late);
  }
}

TEST(FrameClock, FirstFrameIsLateAndSetsTheReference) {
  HeadlessClock clock(false, 123456);
  FrameClock fc;
  EXPECT_FALSE(pace_frame(fc, clock));  // reference 0: a stall, not caught up
  EXPECT_EQ(fc.frame_reference, 123456u);
}

TEST(FrameClock, PerSecondCounters) {
  HeadlessClock clock(false, 0);
  FrameClock fc;
  // 130 frames last about 2.17 s, enough for a full second to be counted. Drawing every other
  // frame should give half as many draws.
  for (int i = 0; i < 130; i++) {
    pace_frame(fc, clock);
    if (i % 2 == 0) {
      count_drawn_frame(fc);
    }
  }
  EXPECT_GE(fc.frames_last_second, 59);
  EXPECT_LE(fc.frames_last_second, 61);
  EXPECT_NEAR(fc.draws_last_second, fc.frames_last_second / 2, 1);
}

// Timer 2 is paused at 11000, resumed at 16000 and read at 16500, so it shows 1000 + 500 ms while
// the others show 6500. Timers are numbered from 1 to 4; number 5 reads as 0.
TEST(FrameClock, PausingTimerTwoForFiveSeconds) {
  HeadlessClock clock(false, 10000);
  FrameClock fc;
  reset_script_timers(fc, 10000);
  clock.advance(1000);
  set_script_timer_running(fc, 2, false, clock.now_ms());
  set_script_timer_running(fc, 2, false, clock.now_ms());  // same state: nothing
  clock.advance(5000);
  EXPECT_EQ(read_script_timer(fc, 2, clock.now_ms()), 1000u);  // paused: frozen
  set_script_timer_running(fc, 2, true, clock.now_ms());
  clock.advance(500);
  uint32_t now = clock.now_ms();
  EXPECT_EQ(read_script_timer(fc, 2, now), 1500u);
  for (int k : {1, 3, 4}) {
    EXPECT_EQ(read_script_timer(fc, k, now), 6500u) << k;
  }
  EXPECT_EQ(read_script_timer(fc, 5, now), 0u);
}

TEST(FrameClock, InactiveWindowPausesAndRunningTimersSkipThePause) {
  HeadlessClock clock(false, 0);
  FrameClock fc;
  reset_script_timers(fc, 0);
  fc.keep_running_when_inactive = 0;
  set_script_timer_running(fc, 3, false, 0);
  update_pause(fc, clock, false);
  EXPECT_EQ(fc.paused, 1);
  clock.advance(2000);
  // If this call restarted the pause at 2000, its length would come out as 0 and timer 1 would
  // read 2000 below instead of 0.
  update_pause(fc, clock, false);  // still inactive: the pause start stays
  update_pause(fc, clock, true);
  EXPECT_EQ(fc.paused, 0);
  EXPECT_EQ(read_script_timer(fc, 1, clock.now_ms()), 0u);
  EXPECT_EQ(fc.timer_base[2], 0u);  // a stopped timer is not shifted

  fc.keep_running_when_inactive = 1;
  update_pause(fc, clock, false);
  EXPECT_EQ(fc.paused, 0);
}

}  // namespace
}  // namespace mv
