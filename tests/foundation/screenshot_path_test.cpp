// Where F12 saves: the folder and the demo time's name joined with the system's separator
// (the path is shown to the user), and a free name when that one is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/screenshot.h"

namespace fs = std::filesystem;

TEST(ScreenshotPath, IsTheFolderAndTheDemoTimesNameOrTheNextFreeOne) {
  const fs::path folder = fs::path(testing::TempDir()) / "qv_screenshot_path";
  fs::remove_all(folder);
  fs::create_directories(folder);
  EXPECT_EQ(FreeScreenshotPath(folder.string(), 12345), (folder / "quorvendalix-012345ms.png").string());
  std::ofstream(folder / "quorvendalix-012345ms.png") << "x";
  std::ofstream(folder / "quorvendalix-012345ms-2.png") << "x";
  EXPECT_EQ(FreeScreenshotPath(folder.string(), 12345), (folder / "quorvendalix-012345ms-3.png").string());
  fs::remove_all(folder);
}
