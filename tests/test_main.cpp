// Test programs' main: gives every test the same environment (headless video, silent
// audio, where the sources and the built programs are) unless the caller chose otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("QV_SOURCE_DIR", QV_TEST_MAIN_SOURCE_DIR, 0);
  setenv("QV_RUNTIME_DIR", QV_TEST_MAIN_RUNTIME_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
