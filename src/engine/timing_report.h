// The program's own timing report: with QV_TIMING set in the environment the engine notes
// when each pair of scene callbacks took over (in demo time) and how many frames it drew,
// and prints the table to stderr when it ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

class TzelTimingReport {
 public:
  // On when the environment variable QV_TIMING is set to anything but "0".
  static bool RequestedByEnvironment();

  // The next frame belongs to a new scene.
  void SceneInstalled() { pendingScene_ = true; }
  // A frame that reached Present, drawn at demo time demoTime.
  void FrameDrawn(uint32_t demoTime);
  void Print(std::FILE* out) const;

  struct Scene {
    uint32_t start;       // demo time of its first frame
    uint32_t last;        // demo time of its last frame
    uint32_t frames;
  };
  const std::vector<Scene>& Scenes() const { return scenes_; }

 private:
  std::vector<Scene> scenes_;
  bool pendingScene_ = true;
};
