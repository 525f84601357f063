// What the capture says while it runs: on a terminal one bar redrawn in place, otherwise
// a plain line every tenth of the way; at the end the frame rate of every scene.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>

class CaptureProgress {
 public:
  // endMs: the demo time at which the run is expected to end (for the bar and time left).
  CaptureProgress(FILE* out, bool terminal, uint32_t endMs);

  // After every frame: its demo time, the scene that drew it, and how long it took.
  void Frame(uint32_t demoMs, int scene, double seconds);
  // The last line and the rate of every scene.
  void Done(uint64_t frames, uint32_t lastDemoMs);
  // Ends the bar's line so that an error message starts on its own.
  void Interrupted();

 private:
  struct SceneRate {
    uint64_t frames = 0;
    double seconds = 0;
  };
  void Show(uint32_t demoMs);

  FILE* out_;
  bool terminal_;
  uint32_t endMs_;
  uint64_t frames_ = 0;
  double seconds_ = 0;
  int shownTenth_ = 0;
  std::chrono::steady_clock::time_point lastShown_{};
  std::map<int, SceneRate> scenes_;
};
