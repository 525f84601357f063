// The timing report: scenes start at their first drawn frame; a scene's rate runs to the
// next scene's start.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/timing_report.h"

namespace {

// The table as Print writes it.
std::string Printed(const TzelTimingReport& report) {
  std::FILE* out = std::tmpfile();
  if (out == nullptr) return "<no temporary file>";
  report.Print(out);
  std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  text.resize(std::fread(text.data(), 1, text.size(), out));
  std::fclose(out);
  return text;
}

}  // namespace

TEST(TimingReport, ScenesStartAtTheirFirstFrameAndRatesRunToTheNextStart) {
  TzelTimingReport report;
  for (uint32_t t : {0u, 100u, 200u}) report.FrameDrawn(t);
  report.SceneInstalled();  // installed during the frame at 200; the next frame is the new scene's
  for (uint32_t t : {300u, 400u, 500u, 600u, 700u}) report.FrameDrawn(t);
  ASSERT_EQ(report.Scenes().size(), 2u);
  EXPECT_EQ(report.Scenes()[0].start, 0u);
  EXPECT_EQ(report.Scenes()[0].frames, 3u);
  EXPECT_EQ(report.Scenes()[1].start, 300u);
  EXPECT_EQ(report.Scenes()[1].frames, 5u);
  EXPECT_EQ(report.Scenes()[1].last, 700u);

  const std::string text = Printed(report);
  EXPECT_NE(text.find("timing:     1                  0       3      10.0"), std::string::npos) << text;  // 3 frames in 0.3 s
  EXPECT_NE(text.find("timing:     2                300       5      12.5"), std::string::npos) << text;  // 5 in 0.4 s
  EXPECT_NE(text.find("last frame at 700 ms"), std::string::npos) << text;
}

// Each scene's median and worst wall-clock frame, and the programs the device built between
// the first frame's start and the last frame (not those built while loading).
TEST(TimingReport, WorstFramePerSceneAndProgramsBuiltDuringPlayback) {
  TzelTimingReport report;
  report.FrameBegins(40);  // 40 programs were built while loading
  report.FrameBegins(45);  // later frames do not move the start
  const double first[] = {16, 18, 17, 59, 16};
  uint32_t t = 0;
  for (double ms : first) report.FrameDrawn(t += 17, ms, 41);
  report.SceneInstalled();
  const double second[] = {70, 30, 31, 29};  // the cut itself is the worst
  for (double ms : second) report.FrameDrawn(t += 30, ms, 43);

  const std::string text = Printed(report);
  EXPECT_NE(text.find("median ms  worst ms"), std::string::npos) << text;
  EXPECT_NE(text.find("       17.0      59.0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("       31.0      70.0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("timing: programs built during playback: 3\n"), std::string::npos) << text;
}

// Processor time is reported beside wall time, and each scene names the demo time of its
// worst frame by either measure, so a slow frame can be found again.
TEST(TimingReport, NamesWhereEachScenesWorstFrameWasByWallAndProcessorTime) {
  TzelTimingReport report;
  struct Frame {
    uint32_t time;
    double wallMs, cpuMs;
  };
  const Frame first[] = {{100, 20, 30}, {200, 90, 31}, {300, 21, 95}, {400, 19, 29}};
  for (const Frame& f : first) report.FrameDrawn(f.time, f.wallMs, 0, f.cpuMs);
  report.SceneInstalled();
  const Frame second[] = {{500, 200, 150}, {600, 40, 41}, {700, 41, 40}};  // the cut is worst by both
  for (const Frame& f : second) report.FrameDrawn(f.time, f.wallMs, 0, f.cpuMs);

  const std::string text = Printed(report);
  // scene, wall worst at, cpu median, cpu worst, cpu worst at
  EXPECT_NE(text.find("timing:     1                 200           31.0          95.0           300\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("timing:     2                 500           41.0         150.0           500\n"),
            std::string::npos)
      << text;
}

// The party loop's next run: a table of its own, in the records' reserved room (growing them
// while the demo plays would leave a block on the heap for every doubling).
TEST(TimingReport, StartingAgainGivesTheNextRunItsOwnTableInTheSameRoom) {
  TzelTimingReport report;
  for (uint32_t t : {0u, 100u, 200u}) report.FrameDrawn(t);
  report.SceneInstalled();
  report.FrameBegins(7);
  report.FrameDrawn(300, 16, 9);
  const TzelTimingReport::Frame* room = report.Frames().data();
  const size_t capacity = report.Frames().capacity();

  report.StartAgain();
  report.FrameBegins(20);
  for (uint32_t t : {16u, 32u}) report.FrameDrawn(t, 16, 21);
  ASSERT_EQ(report.Scenes().size(), 1u);
  EXPECT_EQ(report.Scenes()[0].start, 16u);
  EXPECT_EQ(report.Scenes()[0].frames, 2u);
  EXPECT_EQ(report.Scenes()[0].firstFrame, 0u);
  EXPECT_EQ(report.Frames().data(), room);
  EXPECT_EQ(report.Frames().capacity(), capacity);

  const std::string text = Printed(report);
  EXPECT_EQ(text.find("timing:     2"), std::string::npos) << text;
  EXPECT_NE(text.find("last frame at 32 ms"), std::string::npos) << text;
  EXPECT_NE(text.find("programs built during playback: 1\n"), std::string::npos) << text;
}

// Beside the times, each scene's average frame's work as the device counted it: a scene
// whose frames draw twice as much shows twice the figures, on any machine.
TEST(TimingReport, EachScenesAverageFrameWorkIsPrintedBesideItsTimes) {
  TzelTimingReport report;
  const QvDeviceCounts light{1, 2, 3, 1, 10, 4, 5}, heavy{3, 6, 9, 3, 30, 12, 15};
  report.FrameDrawn(0, 16, 0, 16, light);
  report.FrameDrawn(16, 16, 0, 16, heavy);  // the scene's mean: twice light
  report.SceneInstalled();
  for (uint32_t t : {32u, 48u, 64u}) report.FrameDrawn(t, 16, 0, 16, heavy);
  report.SceneInstalled();
  report.FrameDrawn(80, 16, 0, 16);  // a frame the device counted nothing for (the null device)

  ASSERT_EQ(report.Scenes().size(), 3u);
  EXPECT_EQ(report.Scenes()[1].work.draws, 45u);
  const std::string text = Printed(report);
  // scene, program switches, texture / buffer / target binds, uniforms, state, draws
  EXPECT_NE(text.find("timing: scene  per frame: programs  textures  buffers  targets  uniforms  states   draws\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("timing:     1                  2.0       4.0      6.0      2.0      20.0     8.0    10.0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("timing:     2                  3.0       6.0      9.0      3.0      30.0    12.0    15.0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("timing:     3                  0.0       0.0      0.0      0.0       0.0     0.0     0.0\n"),
            std::string::npos)
      << text;
}
