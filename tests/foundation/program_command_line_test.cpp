// Both programs run as a user types them: --help, --version and a bad option answer at
// once, without a window (there is no video driver here to make one) or any data.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string out, err;
};

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// env: how the video driver is (not) chosen; by default none that exists.
ProgramRun RunProgram(const std::string& program, const std::string& args,
                      const std::string& env = "SDL_VIDEODRIVER=qv-no-such-driver") {
  const char* dir = std::getenv("QV_RUNTIME_DIR");
  const fs::path scratch = fs::path(testing::TempDir());
  // Named by process: ctest runs each test of this file as its own process, side by side.
  const std::string id = std::to_string(getpid());
  const fs::path out = scratch / ("qv_cmdline_out_" + id + ".txt"), err = scratch / ("qv_cmdline_err_" + id + ".txt");
  // From an empty folder, with no video driver and no data: nothing of that may be needed.
  const fs::path empty = scratch / "qv_cmdline_empty";
  fs::create_directories(empty);
  const std::string command = "cd '" + empty.string() + "' && env " + env + " QV_DATA_DIR='" +
                              empty.string() + "' QV_MESSAGEBOX=stderr timeout 20 '" + std::string(dir ? dir : "") +
                              "/" + program + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Read(out);
  run.err = Read(err);
  return run;
}

struct Case {
  const char* program;
  const char* args;
  int exitCode;
  const char* out;  // must be in standard output ("" = standard output stays empty)
  const char* err;  // must be in standard error, in its first and only line ("" = stays empty)
};

TEST(ProgramCommandLine, HelpVersionAndBadOptionsAnswerWithoutAWindow) {
  if (std::getenv("QV_RUNTIME_DIR") == nullptr) FAIL() << "QV_RUNTIME_DIR is not set: the programs cannot be found";
  const Case cases[] = {
      {"quorvendalix", "--help", 0, "SHOWFPS", ""},
      {"quorvendalix", "DEBUG --help", 0, "QV_DATA_DIR", ""},
      {"quorvendalix", "--version", 0, "quorvendalix 1.", ""},
      {"quorvendalix", "--bogus", 2, "", "quorvendalix: unknown option --bogus (see quorvendalix --help)"},
      {"quorvendalix", "DEBUG --vsync=maybe", 2, "", "--vsync wants on or off"},
      {"quorvendalix-capture", "--help", 0, "--version", ""},
      {"quorvendalix-capture", "--version", 0, "quorvendalix-capture 1.", ""},
      {"quorvendalix-capture", "--bogus=1", 2, "", "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = RunProgram(c.program, c.args);
    const std::string line = std::string(c.program) + " " + c.args;
    EXPECT_EQ(r.exitCode, c.exitCode) << line << "\n" << r.err;
    if (*c.out) EXPECT_NE(r.out.find(c.out), std::string::npos) << line << ": " << r.out;
    else EXPECT_EQ(r.out, "") << line;
    if (*c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << line << ": " << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << line << ": one line\n" << r.err;
    } else {
      EXPECT_EQ(r.err, "") << line;
    }
  }
}

// A bare word keeps its meaning: DEBUG goes on to start the demo, which here has no video
// driver; the program says so in one line and does not take the word for an option.
TEST(ProgramCommandLine, BareWordsStillRunTheDemo) {
  if (std::getenv("QV_RUNTIME_DIR") == nullptr) FAIL() << "QV_RUNTIME_DIR is not set: the programs cannot be found";
  const ProgramRun r = RunProgram("quorvendalix", "DEBUG showfps");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.find("option"), std::string::npos) << r.err;
  EXPECT_EQ(r.err, "quorvendalix: no window can be shown: SDL_VIDEODRIVER=\"qv-no-such-driver\" could not start "
                   "(qv-no-such-driver not available)\n");
}

// A display that cannot be reached ends the program with the reason, instead of SDL falling
// through to a driver that shows nothing and the demo playing unseen; only SDL_VIDEODRIVER
// chooses such a driver, and QV_TIMING=1 says which driver runs.
TEST(ProgramCommandLine, NoReachableDisplayStopsInsteadOfPlayingUnseen) {
  if (std::getenv("QV_RUNTIME_DIR") == nullptr) FAIL() << "QV_RUNTIME_DIR is not set: the programs cannot be found";
  int display = 90;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(display))) ++display;
  const std::string nowhere = "-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:" + std::to_string(display);
  for (const char* args : {"DEBUG", "--no-dialog --windowed", "--reduce-flashing"}) {
    SCOPED_TRACE(args);
    const ProgramRun r = RunProgram("quorvendalix", args, nowhere);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "");
    // The Wayland library may say on its own line why it could not connect; the program's
    // reason is the last line.
    const size_t last = r.err.rfind('\n', r.err.size() - 2) + 1;
    EXPECT_EQ(r.err.find("quorvendalix: no window can be shown: none of SDL's video drivers (x11 "), last) << r.err;
    EXPECT_NE(r.err.find("DISPLAY=\":" + std::to_string(display) + "\", WAYLAND_DISPLAY unset"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("offscreen ("), std::string::npos) << "offscreen is not among the drivers tried: " << r.err;
    EXPECT_EQ(r.err.find("Quorvendalix.zlr"), std::string::npos) << "it stopped before looking for data: " << r.err;
  }
  const ProgramRun asked = RunProgram("quorvendalix", "DEBUG", "SDL_VIDEODRIVER=offscreen QV_TIMING=1");
  EXPECT_EQ(asked.exitCode, 1) << "no data here: " << asked.err;
  EXPECT_EQ(asked.err.rfind("quorvendalix: video driver offscreen\n", 0), 0u) << asked.err;
}

// A driver that offers less than OpenGL 3.3 core: both programs end with status 1 and the
// program's own text followed by the version asked for and what the driver offers.
TEST(ProgramCommandLine, AnOldDriverIsAFailureThatNamesBothVersions) {
  if (std::getenv("QV_RUNTIME_DIR") == nullptr) FAIL() << "QV_RUNTIME_DIR is not set: the programs cannot be found";
  const std::string oldDriver = "SDL_VIDEODRIVER=offscreen MESA_GL_VERSION_OVERRIDE=3.0";
  const std::pair<const char*, const char*> runs[] = {{"quorvendalix", "DEBUG"},
                                                      {"quorvendalix-capture", "--size=64x48 --out=pictures/"}};
  for (const auto& [program, args] : runs) {
    SCOPED_TRACE(program);
    const ProgramRun r = RunProgram(program, args, oldDriver);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(std::string(program) +
                         ": error: D3D device create error. The driver refused an OpenGL 3.3 core context ("),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("); it offers OpenGL 3.0 "), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(fs::path(testing::TempDir()) / "qv_cmdline_empty" / "pictures")) << "nothing left behind";
}

}  // namespace
