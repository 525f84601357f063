/*
 * Holds the single state object, resets it by whole assignment and range-checks lookups into its
 * 1-based wrapper table.
 */
#include "demo/demo_state.h"

#include "engine/random.h"

TDemoState Demo;

void ResetDemoState() {
  const uint32_t frames = Demo.FrameCounter;
  Demo = TDemoState{};
  Demo.FrameCounter = frames;
  RandomSeed(0);
}

IDirect3DTexture9* WrapperTexture(int64_t index) {
  if (index < 1 || index > WrapperTextureCount) return nullptr;
  return Demo.WrapperTextures[static_cast<size_t>(index)];
}
