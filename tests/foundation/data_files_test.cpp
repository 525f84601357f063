// Where the programs find their data files: QV_DATA_DIR alone, else beside the program,
// then ../share/games/quorvendalix/ and ../share/quorvendalix/ from it; never the working
// directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data_files.h"
#include "engine/zel_error.h"
#include "platform/win32/utf8_path.h"

namespace fs = std::filesystem;

namespace {

// PREFIX/bin (the program), PREFIX/share/games/quorvendalix and PREFIX/share/quorvendalix
// (the two installed layouts), a data folder and a working folder.
class DataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / ("qv_data_files_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char* dir : {"bin", "share/games/quorvendalix", "share/quorvendalix", "data", "work"})
      fs::create_directories(root_ / dir);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Written with the system's own separator, as the lookup writes its places.
  std::string At(const std::string& relative) const { return (root_ / relative).make_preferred().string(); }
  // A name ending in '/' makes a folder.
  void Put(const std::string& relative) const {
    if (relative.back() == '/') fs::create_directories(root_ / relative);
    else std::ofstream(root_ / relative) << "x";
  }

  fs::path root_;
};

struct LookupCase {
  const char* what;
  std::vector<std::string> files;  // made under the root ('/' at the end: a folder)
  bool dataDirSet;
  std::string found;               // relative to the root; "" = none
  std::vector<std::string> tried;  // relative to the root
};

TEST_F(DataFiles, LooksInItsPlacesInOrder) {
  const std::string name = "Quorvendalix.zlr";
  const std::string games = "share/games/quorvendalix/" + name, plain = "share/quorvendalix/" + name;
  const std::vector<std::string> installed = {"bin/" + name, games, plain};
  const LookupCase cases[] = {
      {"beside the program", {"bin/" + name}, false, "bin/" + name, {"bin/" + name}},
      {"games layout", {games}, false, games, {"bin/" + name, games}},
      {"plain installed layout", {plain}, false, plain, installed},
      {"games layout wins over plain", {games, plain}, false, games, {"bin/" + name, games}},
      {"beside wins over share", {"bin/" + name, games, plain}, false, "bin/" + name, {"bin/" + name}},
      {"working directory is not searched", {"work/" + name}, false, "", installed},
      {"none", {}, false, "", installed},
      {"QV_DATA_DIR", {"data/" + name, "bin/" + name}, true, "data/" + name, {"data/" + name}},
      {"QV_DATA_DIR is the only place", {"bin/" + name, games, plain}, true, "", {"data/" + name}},
      {"a folder of that name is not the file", {"bin/" + name + "/"}, false, "", installed},
  };
  for (const LookupCase& c : cases) {
    SetUp();
    for (const std::string& file : c.files) Put(file);
    const fs::path previous = fs::current_path();
    fs::current_path(root_ / "work");
    const std::string dataDir = At("data");
    const DataFileLookup lookup =
        LookUpDataFile(name, DataFolders(At("bin"), c.dataDirSet ? dataDir.c_str() : nullptr));
    fs::current_path(previous);

    EXPECT_EQ(lookup.Path, c.found.empty() ? "" : At(c.found)) << c.what;
    std::vector<std::string> tried;
    for (const std::string& place : c.tried) tried.push_back(At(place));
    EXPECT_EQ(lookup.Tried, tried) << c.what;
  }
}

// A folder named in UTF-8 ("Démo ünï", as a user may unpack the program into): the lookup
// must reach the file by its real name, not by the name's bytes read in another code page.
TEST_F(DataFiles, FindsItsFileInAFolderNamedInUtf8) {
  const std::string folder = QvPathString(root_ / "bin") + "/D\xC3\xA9mo \xC3\xBCn\xC3\xAF";
  fs::create_directories(QvPath(folder));
  std::ofstream(QvPath(folder) / "Quorvendalix.zlr") << "x";
  const DataFileLookup lookup = LookUpDataFile("Quorvendalix.zlr", DataFolders(folder, nullptr));
  ASSERT_FALSE(lookup.Path.empty()) << lookup.Tried.front();
  EXPECT_NE(lookup.Path.find("D\xC3\xA9mo \xC3\xBCn\xC3\xAF"), std::string::npos) << lookup.Path;
  EXPECT_TRUE(fs::is_regular_file(QvPath(lookup.Path)));
}

// The folders as the system writes them ('\\' on Windows).
std::vector<std::string> Native(std::initializer_list<const char*> folders) {
  std::vector<std::string> out;
  for (const char* folder : folders) out.push_back(fs::path(folder).make_preferred().string());
  return out;
}

TEST_F(DataFiles, FoldersAreWrittenPlainly) {
  EXPECT_EQ(DataFolders("/usr/games", nullptr),
            Native({"/usr/games", "/usr/share/games/quorvendalix", "/usr/share/quorvendalix"}));
  EXPECT_EQ(DataFolders("/opt/q/bin/", nullptr),
            Native({"/opt/q/bin/", "/opt/q/share/games/quorvendalix", "/opt/q/share/quorvendalix"}));
  EXPECT_EQ(DataFolders("/usr/bin", ""),
            Native({"/usr/bin", "/usr/share/games/quorvendalix", "/usr/share/quorvendalix"}))
      << "an empty QV_DATA_DIR counts as not set";
  EXPECT_EQ(DataFolders("/usr/bin", "/srv/data"), Native({"/srv/data"}));
  EXPECT_EQ(DataFolders("", nullptr), std::vector<std::string>{}) << "no folder when the program's is unknown";
}

TEST_F(DataFiles, TheMissingFileErrorNamesEveryPlaceTried) {
  std::string message;
  try {
    FindDataFile("qv-no-such-data-file.bin", "");
  } catch (const EzelFileOpenError& error) {
    message = error.what();
  }
  const std::string program = RunningProgramFolder();
  ASSERT_FALSE(program.empty());
  EXPECT_NE(message.find("qv-no-such-data-file.bin"), std::string::npos) << message;
  for (const std::string& folder : DataFolders(program, nullptr))
    EXPECT_NE(message.find((fs::path(folder) / "qv-no-such-data-file.bin").string()), std::string::npos)
        << folder << " in " << message;

  Put("data/here.bin");
  EXPECT_EQ(FindDataFile("here.bin", At("data")), At("data/here.bin"));
  EXPECT_EQ(DataFileOrFirstPlace("absent.bin", At("data")), At("data/absent.bin"));
  EXPECT_EQ(DataFileOrFirstPlace("absent.bin", ""),
            (fs::path(DataFolders(program, nullptr).front()) / "absent.bin").string())
      << "without a data folder the program's own folder comes first";
}

}  // namespace
