// Test programs' main: gives every test the same environment (headless video, silent
// audio, driver errors reported, where the sources and the built programs are) unless the
// caller chose otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // OpenGL devices made by tests report every driver error (see QvDeviceErrorsSeen).
  setenv("QV_GL_DEBUG", "1", 0);
  setenv("QV_SOURCE_DIR", QV_TEST_MAIN_SOURCE_DIR, 0);
  setenv("QV_RUNTIME_DIR", QV_TEST_MAIN_RUNTIME_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
