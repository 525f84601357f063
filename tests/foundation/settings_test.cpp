// The settings a program reads at its start: the words of its command line and the QV_*
// variables of its environment.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "platform/d3d9/gl_switches.h"

namespace {

// The environment of one case; the lookup is a plain function pointer, as std::getenv is.
const std::map<std::string, std::string>* environment = nullptr;
// The map must be set before a lookup runs and must outlive the returned pointer, which points
// into its string. A missing name gives null and a variable set to nothing gives an empty text, so
// both cases can be told apart, as with std::getenv.
const char* LookUp(const char* name) {
  const auto found = environment->find(name);
  return found == environment->end() ? nullptr : found->second.c_str();
}

TEST(Settings, WordsAreTheBeginningOfAnArgumentInAnyCase) {
  struct Case {
    std::vector<std::string> args;
    bool debug, showFps, noVSync;
  };
  // The match is at the start of an argument: debugx and SHOWFPS=1 count, while a leading dash or
  // a word cut short does not. An argument that is no known word, such as x, does not hide the
  // ones after it.
  const Case cases[] = {
      {{}, false, false, false},
      {{"DEBUG"}, true, false, false},
      {{"debugx", "ShowFps"}, true, true, false},
      {{"x", "novsync"}, false, false, true},
      {{"-showfps", "DEBU", "NOVSYN"}, false, false, false},
      {{"--no-dialog", "SHOWFPS=1"}, false, true, false},
  };
  // With an empty environment the words are the only source of the settings.
  const std::map<std::string, std::string> none;
  environment = &none;
  for (const Case& c : cases) {
    const QvSettings s = QvReadSettings(c.args, &LookUp);
    const std::string where = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(s.Debug, c.debug) << where;
    EXPECT_EQ(s.ShowFps, c.showFps) << where;
    EXPECT_EQ(s.NoVSync, c.noVSync) << where;
  }
}

TEST(Settings, TheProgramPathIsNotAWord) {
  // The first entry is the path, whose last part would be a word if it were searched. The second
  // shows that the arguments after it are still read.
  const char* argv[] = {"/usr/bin/DEBUG", "showfps", nullptr};
  const QvSettings s = QvReadSettings(3, argv, nullptr);
  EXPECT_FALSE(s.Debug);
  EXPECT_TRUE(s.ShowFps);
}

TEST(Settings, EnvironmentVariablesAndTheirValues) {
  struct Case {
    std::map<std::string, std::string> env;
    bool timing, nullBackend, printBoxes;
    std::string readback;
    std::string dataDir = "";
  };
  // QV_TIMING is on for any value here but 0 and the empty text. The other two switches want one
  // exact value: null in small letters for QV_BACKEND, and stderr for QV_MESSAGEBOX. The texts for
  // the read-back and the data folder are passed on as they are.
  const Case cases[] = {
      {{}, false, false, false, ""},
      {{{"QV_TIMING", "1"}}, true, false, false, ""},
      {{{"QV_TIMING", "yes"}}, true, false, false, ""},
      {{{"QV_TIMING", "0"}}, false, false, false, ""},
      {{{"QV_TIMING", ""}}, false, false, false, ""},
      {{{"QV_BACKEND", "null"}}, false, true, false, ""},
      {{{"QV_BACKEND", "gl"}}, false, false, false, ""},
      {{{"QV_BACKEND", "NULL"}}, false, false, false, ""},
      {{{"QV_MESSAGEBOX", "stderr"}}, false, false, true, ""},
      {{{"QV_MESSAGEBOX", "stdout"}}, false, false, false, ""},
      {{{"QV_CAPTURE_READBACK", "sync"}, {"QV_TIMING", "1"}}, true, false, false, "sync"},
      {{{"QV_DATA_DIR", "/srv/data"}}, false, false, false, "", "/srv/data"},
  };
  for (const Case& c : cases) {
    // Points into the table, which lives until the test ends.
    environment = &c.env;
    const QvSettings s = QvReadSettings(std::vector<std::string>{}, &LookUp);
    std::string where;
    for (const auto& [name, value] : c.env) where += name + "=" + value + " ";
    EXPECT_EQ(s.Timing, c.timing) << where;
    EXPECT_EQ(s.NullBackend, c.nullBackend) << where;
    EXPECT_EQ(s.MessageBoxesPrinted, c.printBoxes) << where;
    EXPECT_EQ(s.CaptureReadback, c.readback) << where;
    EXPECT_EQ(s.DataDir, c.dataDir) << where;
  }
  // The table is about to go, so the pointer must not be left on one of its maps.
  environment = nullptr;
}

// The developer switches of the GL device and the dialog, and their way to the platform layer.
TEST(Settings, DeveloperSwitchesReachTheDevice) {
  struct Case {
    std::map<std::string, std::string> env;
    bool es, debug;
    std::string dumpDir, recordPath, dialogPicture;
  };
  // QV_GL_ES takes only 1 here: yes leaves it off, although the same value turns QV_TIMING on.
  const Case cases[] = {
      {{}, false, false, "", "", ""},
      {{{"QV_GL_ES", "1"}}, true, false, "", "", ""},
      {{{"QV_GL_ES", "yes"}}, false, false, "", "", ""},
      {{{"QV_GL_DEBUG", "1"}}, false, true, "", "", ""},
      {{{"QV_GL_DEBUG", "0"}}, false, false, "", "", ""},
      {{{"QV_GL_DEBUG", ""}}, false, false, "", "", ""},
      {{{"QV_DUMP_GLSL", "/tmp/glsl"}, {"QV_RECORD_PROGRAMS", "/tmp/p.list"}}, false, false, "/tmp/glsl", "/tmp/p.list", ""},
      {{{"QV_UI_SCREENSHOT", "dialog.png"}}, false, false, "", "", "dialog.png"},
  };
  // A copy, taken before the first case changes the switches, which outlive this test.
  const QvGlSwitches before = QvGetGlSwitches();
  for (const Case& c : cases) {
    environment = &c.env;
    const QvSettings s = QvReadSettings(std::vector<std::string>{}, &LookUp);
    std::string where;
    for (const auto& [name, value] : c.env) where += name + "=" + value + " ";
    EXPECT_EQ(s.Gl.Es, c.es) << where;
    EXPECT_EQ(s.Gl.Debug, c.debug) << where;
    EXPECT_EQ(s.DialogPicturePath, c.dialogPicture) << where;
    // Until here the values are only in s. The folder and the path of the recording are checked on
    // the device's side alone, after this call has handed them over.
    QvApplyPlatformSettings(s);
    const QvGlSwitches& applied = QvGetGlSwitches();
    EXPECT_EQ(applied.Es, c.es) << where;
    EXPECT_EQ(applied.Debug, c.debug) << where;
    EXPECT_EQ(applied.DumpGlslDir, c.dumpDir) << where;
    EXPECT_EQ(applied.RecordProgramsPath, c.recordPath) << where;
  }
  environment = nullptr;
  // Applying default settings overwrites the GL switches as well, so the saved ones have to be put
  // back after it and not before.
  QvApplyPlatformSettings(QvSettings{});
  QvSetGlSwitches(before);
}

}  // namespace
