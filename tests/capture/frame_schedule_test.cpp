/*
 * Pins the arithmetic between frame numbers and milliseconds, and the choice of frames that rests
 * on it. FrameTimeMs gives a frame's rounded time and FirstFrameAtOrAfter goes back from a time to
 * a frame, so both must use the same rounding. FramePicks places requested times on frames by that
 * rule and keeps their labels, and WrittenFrames tells from picks or a range which frames need no
 * drawing. Tables hold worked values, while sweeps check the rule itself over many rates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "capture/frame_schedule.h"

namespace {

TEST(FrameSchedule, FrameTimesAreRoundedMilliseconds) {
  struct Case {
    uint64_t frame;
    int fps;
    uint32_t ms;
  };
  // Frame 1 at 60 fps is due at 16.67 ms and gives 17, frame 2 at 33.33 gives 33. Halves go up:
  // rounding them to even would turn 62.5 into 62.
  const Case cases[] = {
      {0, 60, 0},        {1, 60, 17},       {2, 60, 33},      {3, 60, 50},    {779, 60, 12983},
      {780, 60, 13000},  {5766, 60, 96100}, {1, 30, 33},      {2, 30, 67},    {1, 16, 63},  // 62.5 rounds up
      {3, 16, 188},      {1, 1000, 1},      {999, 1000, 999}, {7, 1, 7000},   {1, 24, 42},
      {1, 7, 143},       {2, 7, 286},       {5, 144, 35},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameTimeMs(c.frame, c.fps), c.ms) << c.frame << " at " << c.fps;
}

TEST(FrameSchedule, MatchesRoundingOfTheExactTimeForEveryFrameAtCommonRates) {
  for (int fps : {24, 25, 30, 50, 60, 120, 144}) {
    for (uint64_t k = 0; k < 6000; ++k) {
      const double exact = static_cast<double>(k) * 1000.0 / fps;
      // Adding 0.5 and taking the floor rounds halves up, as in the table above. The assertion
      // stops at the first wrong frame instead of reporting thousands.
      ASSERT_EQ(FrameTimeMs(k, fps), static_cast<uint32_t>(std::floor(exact + 0.5))) << k << " at " << fps;
    }
  }
}

TEST(FrameSchedule, FirstFrameAtOrAfterPicksTheFrameAtOrJustAfter) {
  struct Case {
    uint32_t ms;
    int fps;
    uint64_t frame;
  };
  // The rounded time counts, not the exact one: 17 ms finds frame 1 although that frame is due at
  // 16.67 ms, and 18 ms moves on to frame 2.
  const Case cases[] = {
      {0, 60, 0},      {1, 60, 1},        {17, 60, 1},      {18, 60, 2},  {12973, 60, 779},
      {12983, 60, 779}, {12984, 60, 780}, {96089, 60, 5766}, {500, 30, 15}, {63, 16, 1},
      {64, 16, 2},     {3600000, 1000, 3600000},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstFrameAtOrAfter(c.ms, c.fps), c.frame) << c.ms << " at " << c.fps;
}

TEST(FrameSchedule, FirstFrameAtOrAfterIsTheSmallestSuchFrame) {
  for (int fps : {1, 7, 16, 30, 60, 144, 1000}) {
    for (uint32_t ms = 0; ms < 5000; ms += 7) {
      const uint64_t k = FirstFrameAtOrAfter(ms, fps);
      ASSERT_GE(FrameTimeMs(k, fps), ms);
      // Frame 0 has no predecessor, and the unsigned k - 1 would wrap around. For other frames the
      // two bounds together prove that no earlier frame would do.
      if (k > 0) {
        ASSERT_LT(FrameTimeMs(k - 1, fps), ms) << ms << " at " << fps;
      }
    }
  }
}

TEST(FramePicks, NoRequestsMeanEveryFrame) {
  const FramePicks picks({}, 60);
  EXPECT_TRUE(picks.AllFrames());
  EXPECT_TRUE(picks.Wanted(0));
  EXPECT_TRUE(picks.Wanted(12345));
  EXPECT_TRUE(picks.LabelsAfter(3).empty());
  // With every frame wanted, the next one is the frame asked about, and there is no last one.
  EXPECT_EQ(picks.NextAtOrAfter(12345), 12345u);
}

TEST(FramePicks, RequestsLandOnTheirFramesWithTheirLabels) {
  // The requests are deliberately out of time order. Frame 779 comes at 12983 ms, too early for
  // 12990, so that request moves to frame 780; labels sharing a frame keep the order of the
  // requests.
  const FramePicks picks({{0, "0"}, {13000, "13000"}, {12990, "12990"}, {500, "0500"}}, 60);
  EXPECT_FALSE(picks.AllFrames());
  EXPECT_TRUE(picks.Wanted(0));
  EXPECT_FALSE(picks.Wanted(1));
  EXPECT_TRUE(picks.Wanted(30));  // 500 ms
  EXPECT_EQ(picks.LabelsOf(30), (std::vector<std::string>{"0500"}));
  // 12990 and 13000 both fall on frame 780 (13000 ms): one frame, two pictures.
  EXPECT_EQ(picks.LabelsOf(780), (std::vector<std::string>{"13000", "12990"}));
  EXPECT_TRUE(picks.LabelsOf(779).empty());
  EXPECT_EQ(picks.LastFrame(), 780u);
  // Strictly after: the label on frame 30 itself is left out.
  EXPECT_EQ(picks.LabelsAfter(30), (std::vector<std::string>{"13000", "12990"}));
  EXPECT_TRUE(picks.LabelsAfter(780).empty());
  EXPECT_EQ(picks.NextAtOrAfter(0), 0u);
  EXPECT_EQ(picks.NextAtOrAfter(1), 30u);
  EXPECT_EQ(picks.NextAtOrAfter(30), 30u);
  EXPECT_EQ(picks.NextAtOrAfter(31), 780u);
  EXPECT_EQ(picks.NextAtOrAfter(781), std::nullopt);
}

// A frame is drawn when a written frame is at most the lead-in (here 256) ahead of it; at
// 1000 fps a pick's time in ms is its frame number.
TEST(WrittenFrames, OnlyTheLeadInBeforeAWrittenFrameIsDrawn) {
  struct Case {
    const char* what;
    std::vector<uint32_t> picks;  // none: every frame, unless ranged
    bool ranged;
    uint64_t rangeFirst;
    uint64_t frame;
    bool skipped;
  };
  // The edges follow from the lead-in of 256: 10000 - 256 = 9744 is drawn and 9743 is not;
  // likewise 4744 for the pick at 5000 and 744 for the range from 1000.
  const Case cases[] = {
      {"every frame", {}, false, 0, 0, false},
      {"every frame", {}, false, 0, 5000, false},
      {"one far pick: the start", {10000}, false, 0, 0, true},
      {"one far pick: just before its lead-in", {10000}, false, 0, 9743, true},
      {"one far pick: the lead-in's first frame", {10000}, false, 0, 9744, false},
      {"one far pick: the frame before it", {10000}, false, 0, 9999, false},
      {"one far pick: itself", {10000}, false, 0, 10000, false},
      {"picks within the lead-in: the start", {100, 300}, false, 0, 0, false},
      {"picks within the lead-in: between them", {100, 300}, false, 0, 101, false},
      {"picks far apart: after the first", {1000, 5000}, false, 0, 1001, true},
      {"picks far apart: before the second's lead-in", {1000, 5000}, false, 0, 4743, true},
      {"picks far apart: the second's lead-in", {1000, 5000}, false, 0, 4744, false},
      {"picks far apart: the first", {1000, 5000}, false, 0, 1000, false},
      {"past the last pick", {1000, 5000}, false, 0, 5001, true},
      {"range: before its lead-in", {}, true, 1000, 743, true},
      {"range: its lead-in", {}, true, 1000, 744, false},
      {"range: inside", {}, true, 1000, 1500, false},
  };
  for (const Case& c : cases) {
    std::vector<FrameRequest> requests;
    for (uint32_t ms : c.picks) requests.push_back({ms, std::to_string(ms)});
    const FramePicks picks(requests, 1000);
    CaptureOptions options;
    options.Ranged = c.ranged;
    options.RangeFirst = c.rangeFirst;
    // The range has no upper end, so frame 1500 counts as inside. Cases that are not ranged set
    // this too and must still skip by their picks.
    options.RangeToEnd = true;
    const WrittenFrames written{options, picks, 256};
    EXPECT_EQ(written.DrawingSkipped(c.frame), c.skipped) << c.what << ", frame " << c.frame;
  }
}

TEST(FramePicks, AllFramesNamesSortByTime) {
  // Padding to six digits makes text order match time order up to 999999 ms; longer times keep all
  // their digits.
  EXPECT_EQ(AllFramesName(0), "frame_000000.png");
  EXPECT_EQ(AllFramesName(96100), "frame_096100.png");
  EXPECT_EQ(AllFramesName(1234567), "frame_1234567.png");
}

}  // namespace
