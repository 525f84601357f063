// F12 on the OpenGL device: the back buffer lands as a PNG in the viewer's pictures folder,
// named with the demo time, pixel for pixel; and which folder that is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/screenshot.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "image_compare.h"
#include "platform/win32/test_hooks.h"
#include "test_env.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for a scope and puts the old value back.
class ScopedEnv {
 public:
  // The constructor saves the old value before changing anything, so nested uses on the same name
  // unwind correctly when scopes end in reverse order.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The value is copied into a string because the pointer from getenv may become invalid once
    // the environment is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    // An empty optional means the variable is absent, which is a different state from being set to
    // an empty string.
    if (value) qvtest::SetEnv(name, value->c_str());
    else qvtest::UnsetEnv(name);
  }
  // A variable that did not exist before is removed again rather than left behind as empty.
  ~ScopedEnv() {
    if (old_) qvtest::SetEnv(name_, old_->c_str());
    else qvtest::UnsetEnv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Removing the folder first clears pictures and settings left by an earlier run, which could
// otherwise satisfy the existence checks or change the numbering of saved files.
fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(::testing::TempDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(Screenshot, PicturesFolderFollowsTheUserDirsSettings) {
  const fs::path home = FreshDir("qv-home");
  fs::create_directories(home / "Bilder");
  fs::create_directories(home / "elsewhere");
  fs::create_directories(home / ".config");
  struct Case {
    const char* name;
    std::optional<std::string> env;  // XDG_PICTURES_DIR
    const char* userDirs;            // the user-dirs.dirs line, or nullptr for no file
    fs::path expected;
  };
  // Only "Bilder", "elsewhere" and ".config" exist under the test home, so "Pictures" and
  // "missing" name folders that are absent, and both must fall back to the home folder itself.
  const Case cases[] = {
      {"the variable wins", (home / "elsewhere").string(), "XDG_PICTURES_DIR=\"$HOME/Bilder\"", home / "elsewhere"},
      {"user-dirs.dirs, $HOME expanded", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", home / "Bilder"},
      {"no settings file: home", std::nullopt, nullptr, home},
      {"a folder that is not there", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Pictures\"", home},
      {"a variable naming nothing", (home / "missing").string(), nullptr, home},
  };
  ScopedEnv homeEnv("HOME", home.string());
  ScopedEnv configEnv("XDG_CONFIG_HOME", std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a settings file; otherwise the file from one case would still
    // answer in a later case whose userDirs is null.
    fs::remove(home / ".config" / "user-dirs.dirs");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before PicturesFolder reads it. The leading comment line must not disturb the lookup.
    if (c.userDirs) std::ofstream(home / ".config" / "user-dirs.dirs") << "# comment\n" << c.userDirs << "\n";
    ScopedEnv picturesEnv("XDG_PICTURES_DIR", c.env);
    EXPECT_EQ(fs::path(PicturesFolder()), c.expected);
  }
  // XDG_CONFIG_HOME moves the settings file.
  const fs::path config = FreshDir("qv-config");
  std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (home / "elsewhere").string() << "\"\n";
  // This nests inside configEnv: it is destroyed first and puts back the unset state, then
  // configEnv restores the value from before the test.
  ScopedEnv moved("XDG_CONFIG_HOME", config.string());
  // The variable has priority over the settings file, so a value inherited from the surrounding
  // environment would hide what is being checked here.
  ScopedEnv picturesEnv("XDG_PICTURES_DIR", std::nullopt);
  EXPECT_EQ(fs::path(PicturesFolder()), home / "elsewhere");
}

class ScreenshotRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QvSetHeadlessWindows(false);
    QvResetWindowSystem();
    // The hook answers a message box with OK at once, so a failed start cannot leave the test
    // waiting for a click.
    QvSetMessageBoxHook([](const QvMessageBoxRecord&) { return IDOK; });
    QvSetBackend(QvBackend::GL);
    Engine = new TzelEngine(
        {.Caption = "Quorvendalix", .UpdateProc = Idle, .RenderProc = Idle, .Device = {.Width = 160, .Height = 120}});
    // A fatal failure here skips the test body, but TearDown still runs and deletes the engine.
    ASSERT_TRUE(Engine->Ok) << "no OpenGL device: " << Engine->ErrorText;
  }
  void TearDown() override {
    delete Engine;
    Engine = nullptr;
    QvSetMessageBoxHook(nullptr);
    QvResetWindowSystem();
  }
  static void Idle(uint32_t) {}
};

TEST_F(ScreenshotRenderTest, F12SavesTheBackBufferNamedWithTheDemoTime) {
  const fs::path pictures = FreshDir("qv-pictures");
  ScopedEnv env("XDG_PICTURES_DIR", pictures.string());
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  // Four coloured quarters: a mirrored or swapped copy would not match.
  const struct {
    LONG rect[4];
    D3DCOLOR color;
  } quarters[] = {{{0, 0, 80, 60}, 0xFFFF0000}, {{80, 0, 160, 60}, 0xFF00FF00},
                  {{0, 60, 80, 120}, 0xFF0000FF}, {{80, 60, 160, 120}, 0xFFFFFF00}};
  // Each rect is left, top, right, bottom: {80, 0, 160, 60} is the upper right quarter of the 160
  // x 120 buffer, cleared to green.
  for (const auto& q : quarters) device->Clear(1, q.rect, D3DCLEAR_TARGET, q.color, 1.0f, 0);
  device->Present(nullptr, nullptr, nullptr, nullptr);
  // The reference picture is read before the key press, so it does not depend on anything the
  // screenshot code does.
  const QvImage shown = QvReadRenderTarget(device);
  // The time is padded to six digits in the file name, so 12345 becomes "012345ms".
  Engine->DemoTime = 12345;

  EXPECT_EQ(TzelEngine::WndProc(Engine->WindowHandle, WM_KEYDOWN, VK_F12, 1), 0);
  const fs::path first = pictures / "quorvendalix-012345ms.png";
  QvImage saved;
  ASSERT_TRUE(QvReadPng(first.string(), &saved)) << "no picture at " << first;
  ASSERT_EQ(saved.width, 160);
  ASSERT_EQ(saved.height, 120);
  const QvCompareResult same = QvCompareImages(saved, shown, 0);
  EXPECT_TRUE(same.same) << same.message;

  // Paused, the time stays: a second picture does not replace the first.
  TzelEngine::WndProc(Engine->WindowHandle, WM_KEYDOWN, VK_F12, 1);
  EXPECT_TRUE(fs::exists(pictures / "quorvendalix-012345ms-2.png"));
  // Nothing is drawn between the two key presses, so both files should hold the same picture and
  // have equal sizes.
  EXPECT_EQ(fs::file_size(first), fs::file_size(pictures / "quorvendalix-012345ms-2.png"));
}

TEST_F(ScreenshotRenderTest, AFolderThatCannotBeWrittenLosesNothingAndSaysWhy) {
  std::string error;
  EXPECT_FALSE(SaveBackBufferPng(Engine->D3D->D3DDevice, "/nonexistent-folder/shot.png", &error));
  EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
  // A null device is refused with a message of its own, which replaces the text left by the
  // previous failure instead of being appended to it.
  EXPECT_FALSE(SaveBackBufferPng(nullptr, "x.png", &error));
  EXPECT_EQ(error, "the back buffer could not be read");
}

}  // namespace
