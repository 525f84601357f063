// Test programs' main: gives every test the same environment (headless video, silent
// audio, driver errors reported, one drawing thread, where the sources and the built
// programs are) unless the caller chose otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/d3d9/gl_switches.h"
#include "test_env.h"

int main(int argc, char** argv) {
  qvtest::SetEnv("SDL_VIDEODRIVER", "offscreen", false);
  qvtest::SetEnv("SDL_AUDIODRIVER", "dummy", false);
  // OpenGL devices made by tests report every driver error (see QvDeviceErrorsSeen).
  qvtest::SetEnv("QV_GL_DEBUG", "1", false);
  // ctest already runs a test on every core, so Mesa's software rasteriser draws in the
  // test's own thread instead of handing each small picture to threads of its own: the
  // hand-offs cost more than the drawing (a whole 64x48 capture: 3.5 s of CPU instead of 4.6).
  qvtest::SetEnv("LP_NUM_THREADS", "0", false);
  qvtest::SetEnv("QV_SOURCE_DIR", QV_TEST_MAIN_SOURCE_DIR, false);
  qvtest::SetEnv("QV_RUNTIME_DIR", QV_TEST_MAIN_RUNTIME_DIR, false);
  // The GL devices the tests make in this process take their switches from here, as a
  // program's take them from its entry point; the programs the tests start read the
  // environment above. QV_GL_ES=1 is how ctest runs the device tests again on ES.
  QvSetGlSwitches(QvReadGlSwitches(QvGetEnv));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
