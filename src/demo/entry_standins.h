// STAND-INS for the setup flow, the load sequence and the first scene, used only while
// their own units are missing (entry.cpp picks the real ones as soon as they exist).
// Setup always takes the DEBUG options; the scene pair only clears the screen.
#pragma once

#include <cstdint>

#include "demo/globals.h"
#include "engine/zel_engine.h"

namespace standin {

inline bool RunSetup() {
  ScreenWidth = 800;
  ScreenHeight = 600;
  ScreenRefresh = 0;
  FullScreen = false;
  VSync = false;
  PostProcess = true;
  return true;
}

inline void LoadDemo() {
  Engine->D3D->SetProjection(Engine->D3D->AspectRatio, 0.1f, 1000.0f, 0.7853982f);
  Engine->ResetClock();
}

inline void UnloadDemo() {}

inline void Part1Update(uint32_t) {}

inline void Part1Render(uint32_t) { Engine->D3D->ClearTarget(0xFF000000u); }

}  // namespace standin
