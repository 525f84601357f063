// The load and unload sequences on the null device, with the scenes' archive written into
// a scratch folder named by QV_DATA_DIR (the only place data is then looked for).
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "demo/load.h"
#include "demo/part1.h"
#include "engine/zel_bass_player.h"
#include "engine/zel_error.h"
#include "scene_fixture.h"

namespace {

class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("qv_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    const char* dataDir = std::getenv("QV_DATA_DIR");
    hadDataDir_ = dataDir != nullptr;
    if (hadDataDir_) previousDataDir_ = dataDir;
    setenv("QV_DATA_DIR", folder_.c_str(), 1);
    QvSetHeadlessWindows(true);
    QvResetWindowSystem();
    QvSetMessageBoxHook([](const QvMessageBoxRecord&) { return IDOK; });
    QvSetBackend(QvBackend::Null);
    QvNull().Reset();
    liveBefore_ = QvNull().LiveTotal();
    clock_ = std::make_unique<QvVirtualClock>(5000);
    Engine = new TzelEngine(nullptr, 800, 600, 0, true, "Quorvendalix", Part1Update, Part1Render, false, true, true,
                            false, false, true, 0, 0);
    ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
    CurrentPart = 1;
    SceneStep = 0;
    FrameCounter = 0;
  }

  void TearDown() override {
    UnloadDemo();
    FreeAndNil(Player);
    delete Engine;
    Engine = nullptr;
    clock_.reset();
    QvSetMessageBoxHook(nullptr);
    QvResetWindowSystem();
    if (hadDataDir_) setenv("QV_DATA_DIR", previousDataDir_.c_str(), 1);
    else unsetenv("QV_DATA_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    EXPECT_EQ(QvNull().LiveTotal(), liveBefore_) << "device objects left alive";
    EXPECT_EQ(QvNull().ExtraReleases(), 0) << "objects released once too often";
  }

  void WriteArchive(const std::set<std::string>& omit = {}) {
    std::vector<zlr::PackEntry> entries;
    for (auto& entry : scenes::SceneArchiveEntries())
      if (!omit.count(entry.name)) entries.push_back(entry);
    zlr::WriteArchiveFile(folder_ / "Quorvendalix.zlr", entries);
  }

  // Position in the call log of the first call matching, searching from `from`; -1 if none.
  static long Find(const std::string& name, long from = 0, int arg = -1, const std::string& value = "") {
    const auto& calls = QvNull().Calls();
    for (size_t i = static_cast<size_t>(std::max(from, 0L)); i < calls.size(); ++i)
      if (calls[i].name == name &&
          (arg < 0 || (static_cast<size_t>(arg) < calls[i].args.size() && calls[i].args[arg] == value)))
        return static_cast<long>(i);
    return -1;
  }

  std::unique_ptr<QvVirtualClock> clock_;
  int liveBefore_ = 0;

 private:
  std::filesystem::path folder_;
  bool hadDataDir_ = false;
  std::string previousDataDir_;
};

TEST_F(LoadTest, BuildsInItsFixedOrderThenSetsTheProjectionWaitsAndResetsTheClock) {
  WriteArchive();
  QvNull().ClearCalls();
  LoadDemo();
  // Capture target first (a render-target texture), then the shared pictures, then the
  // scenes' geometry, the blur shader, and last the first scene's water.
  const long postTarget = Find("CreateTexture", 0, 3, "1");
  const long firstPicture = Find("CreateTexture", postTarget + 1);
  const long firstGeometry = Find("CreateVertexBuffer");
  const long blurShader = Find("CreatePixelShader");
  const long water = Find("CreateIndexBuffer");
  const long projection = Find("SetTransform", 0, 0, "3");
  ASSERT_GE(postTarget, 0);
  EXPECT_LT(postTarget, firstPicture);
  EXPECT_LT(firstPicture, firstGeometry);
  EXPECT_LT(firstGeometry, blurShader);
  EXPECT_LT(blurShader, water);
  EXPECT_LT(water, projection);
  EXPECT_EQ(Find("CreateVertexBuffer", projection), -1) << "nothing is built after the projection";

  EXPECT_EQ(clock_->Sleeps, std::vector<DWORD>{1000});
  EXPECT_EQ(Engine->LastTick, clock_->Now) << "the clock is reset after the wait";
  EXPECT_EQ(Engine->DemoTime, 0u);
  EXPECT_EQ(QvCurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(QvCursorShown()) << "a windowed run keeps its cursor";
  EXPECT_EQ(Archive, nullptr) << "the archive lives only while loading";
  ASSERT_NE(Player, nullptr);
  EXPECT_EQ(Player->ErrorText, "File not exists.") << "no music beside the archive here";
  EXPECT_NE(WaterEffect, nullptr);
  EXPECT_NE(BarSet, nullptr);
  EXPECT_NE(PostTarget, nullptr);
}

TEST_F(LoadTest, UnloadReleasesEverythingTheLoadMade) {
  WriteArchive();
  LoadDemo();
  EXPECT_GT(QvNull().LiveTotal(), liveBefore_ + 2);
  UnloadDemo();
  for (IDirect3DTexture9* texture : {EyeTexture, FogTexture, FloorTexture, ParticleTexture})
    EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(PostTarget, nullptr);
  EXPECT_EQ(WaterEffect, nullptr);
  // What is left alive belongs to the engine (device, window's back buffer and so on).
  FreeAndNil(Player);
  delete Engine;
  Engine = nullptr;
  EXPECT_EQ(QvNull().LiveTotal(), liveBefore_);
}

TEST_F(LoadTest, UnloadAfterALoadThatNeverRanFreesNothingTwice) {
  UnloadDemo();
  UnloadDemo();
  EXPECT_EQ(QvNull().ExtraReleases(), 0);
}

TEST_F(LoadTest, MissingArchiveRaisesTheFileErrorWithTheCursorBack) {
  try {
    LoadDemo();
    ADD_FAILURE() << "the load went on without the archive";
  } catch (const EzelFileOpenError& error) {
    EXPECT_NE(std::string(error.what()).find(std::getenv("QV_DATA_DIR") + std::string("/Quorvendalix.zlr")),
              std::string::npos)
        << error.what();
  }
  EXPECT_EQ(Archive, nullptr);
  EXPECT_EQ(QvCurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(clock_->Sleeps.empty()) << "the load stopped at the archive";
}

TEST_F(LoadTest, MissingWaterEffectStopsTheLoadWithAClearMessage) {
  WriteArchive({"WaterFX"});
  try {
    LoadDemo();
    FAIL() << "the load went on without the water effect";
  } catch (const EzelError& error) {
    EXPECT_NE(std::string(error.what()).find("WaterFX"), std::string::npos) << error.what();
  }
  EXPECT_EQ(Archive, nullptr);
  EXPECT_TRUE(clock_->Sleeps.empty()) << "no music and no wait after a failed load";
}

TEST_F(LoadTest, MissingFogPictureLeavesItsSlotEmptyAndLoadsTheRest) {
  WriteArchive({"fog"});
  LoadDemo();
  EXPECT_EQ(FogTexture, nullptr);
  EXPECT_NE(FloorTexture, nullptr);
  EXPECT_NE(WrapperTextures[26], nullptr);
}

}  // namespace
