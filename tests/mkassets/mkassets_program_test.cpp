// The mkassets program: its pictures depend on the six DejaVu core faces only (not on other
// fonts beside them), and a missing face or a bad command line is a clear error.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the mkassets executable through the shell and judges it by its exit code, its stderr text
// and the pictures it writes. Each test gets an empty temporary folder for its font links, output
// and captured stderr, removed afterwards. One test compares two runs byte for byte; the others
// provoke errors, expecting 2 for a malformed command line and 1 for a face or picture that cannot
// be found.
const char* kCoreFaces[] = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",
                            "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                            "DejaVuSerif.ttf",    "DejaVuSerif-Bold.ttf"};

class Program : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart; a folder left by an
    // earlier process with the same id is cleared first.
    root = fs::temp_directory_path() / ("qv-mkassets-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // Runs mkassets with the arguments; returns its exit code, stderr in `errors`.
  int Run(const std::string& args) {
    const fs::path err = root / "stderr.txt";
    // The program itself keeps the font caches to its end; no leak report for those.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(MKASSETS_PATH) + "' " +
                                args + " >/dev/null 2>'" + err.string() + "'";
    // The result is a wait status, not the exit code, so the macros unpack it. A run that did not
    // exit normally becomes -1, which no test expects.
    const int status = std::system(command.c_str());
    std::ifstream in(err);
    errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::vector<char> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path root;
  std::string errors;
};

const std::string kLettered =
    "--only 1_dlv --only 18_dlv --only Drelvonisk-back --only Quorvendalix --only Pardune";

TEST_F(Program, SameBytesWithOnlyTheCoreFacesAsWithTheFullFontFolder) {
  const fs::path core = root / "core";
  fs::create_directories(core);
  for (const char* face : kCoreFaces) fs::create_symlink(fs::path(QV_FONT_DIR) / face, core / face);
  // This run names no font folder; the next one sees only the six linked faces.
  ASSERT_EQ(Run("'" + (root / "a").string() + "' " + kLettered), 0) << errors;
  ASSERT_EQ(Run("'" + (root / "b").string() + "' " + kLettered + " --fonts '" + core.string() + "'"), 0)
      << errors;
  for (const char* name : {"1_dlv", "18_dlv", "Drelvonisk-back", "Quorvendalix", "Pardune"}) {
    const std::vector<char> a = Bytes(root / "a" / (std::string(name) + ".png"));
    // Bytes returns an empty vector for a file it cannot open, so without this check two missing
    // pictures would count as equal.
    ASSERT_FALSE(a.empty()) << name;
    EXPECT_EQ(a, Bytes(root / "b" / (std::string(name) + ".png"))) << name;
  }
}

TEST_F(Program, AMissingFaceIsReportedByName) {
  const fs::path partial = root / "partial";
  fs::create_directories(partial);
  for (const char* face : kCoreFaces)
    if (std::string(face) != "DejaVuSerif-Bold.ttf")
      fs::create_symlink(fs::path(QV_FONT_DIR) / face, partial / face);
  EXPECT_EQ(Run("'" + (root / "out").string() + "' --only Pardune --fonts '" + partial.string() + "'"), 1);
  EXPECT_NE(errors.find("DejaVuSerif-Bold.ttf"), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(root / "out" / "Pardune.png"));
}

TEST_F(Program, BadCommandLinesAreRefused) {
  EXPECT_EQ(Run(""), 2);
  EXPECT_EQ(Run("'" + root.string() + "' --only"), 2);
  EXPECT_EQ(Run("'" + root.string() + "' --frobnicate 1"), 2);
  EXPECT_EQ(Run("'" + root.string() + "' --only NoSuchPicture"), 1);
  EXPECT_NE(errors.find("NoSuchPicture"), std::string::npos) << errors;
}

}  // namespace
