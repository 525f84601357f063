// The program's own timing report: with QV_TIMING set (TzelEngineOptions::Timing) the engine notes
// when each pair of scene callbacks took over (in demo time), how many frames it drew and
// how long each took on the wall clock and in processor time (all threads of the process:
// the driver draws on threads of its own), and prints the table to stderr when it ends, with
// the number of shader programs the device had to build while the demo played, and what an
// average frame of each scene handed the driver (the device's counts: program switches,
// binds, uniforms, state, draws). Processor time is what a frame cost whatever else the
// machine runs; wall time is what was seen; the counts are the work, whatever the machine.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/d3d9/device_report.h"

class TzelTimingReport {
 public:
  TzelTimingReport();

  // The next frame belongs to a new scene.
  void SceneInstalled() { pendingScene_ = true; }
  // A frame starts drawing; programsBuilt is the device's count so far (the first call marks
  // the start of playback).
  void FrameBegins(uint32_t programsBuilt);
  // A frame that reached Present, drawn at demo time demoTime, frameMs after the previous
  // one reached it (the first one: after it began); programsBuilt as in FrameBegins; counts:
  // the work the device handed the driver for it.
  void FrameDrawn(uint32_t demoTime, double frameMs = 0, uint32_t programsBuilt = 0, double cpuMs = 0,
                  const QvDeviceCounts& counts = {});
  // FrameDrawn with the times measured here: from the previous call (or from the first
  // FrameBegins, or the last RestartClocks) to now; the counts are the device's for the frame
  // it has just presented.
  void FramePresented(uint32_t demoTime, uint32_t programsBuilt);
  // The time from here to the next frame's end is not the demo's (a capture writing a picture
  // between two frames).
  void RestartClocks();
  // A new playback (the party loop's next run): the records start again in the room already
  // reserved for them, so that a long --loop allocates nothing for them while it plays.
  void StartAgain();
  void Print(std::FILE* out) const;

  struct Frame {
    float wallMs;       // wall time of the frame
    float cpuMs;        // processor time of the frame
    uint32_t demoTime;  // demo time it was drawn at
  };
  struct Scene {
    uint32_t start;  // demo time of its first frame
    uint32_t last;   // demo time of its last frame
    uint32_t frames;
    size_t firstFrame;    // its first record in Frames()
    QvDeviceCounts work;  // the device's counts summed over its frames
  };
  const std::vector<Scene>& Scenes() const { return scenes_; }
  const std::vector<Frame>& Frames() const { return frames_; }

 private:
  std::vector<Scene> scenes_;
  std::vector<Frame> frames_;
  bool pendingScene_ = true;
  bool playing_ = false;
  uint32_t programsAtStart_ = 0, programsNow_ = 0;
  std::chrono::steady_clock::time_point lastPresent_;
  double lastCpuMs_ = 0;
};
