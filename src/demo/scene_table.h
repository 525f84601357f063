// The five scenes in the order they play. The load builds and frees them through this
// table, the entry starts the first, and a scene whose last step has ended asks for the
// next one here, so that no scene needs to know another.
#pragma once

#include "engine/zel_engine.h"

struct TScene {
  void (*Init)();  // builds the scene's objects while the archive is open
  void (*Free)();  // frees them; accepts objects that were never created
  TFrameProc Update;
  TFrameProc Render;
};

constexpr int SceneCount = 5;

// Scene `number` (1 .. SceneCount); throws std::out_of_range for any other number.
const TScene& SceneNumber(int number);

// Installs the scene after the running one (Demo.CurrentPart) as the engine's pair of
// callbacks, to start at its next update. After the last scene nothing changes.
void StartNextScene();
