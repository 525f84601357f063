// The load and unload sequences on the null device, with the scenes' archive written into
// a scratch folder named by QV_DATA_DIR (the only place data is then looked for).
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "demo/load.h"
#include "demo/part1.h"
#include "engine/zel_bass_player.h"
#include "engine/zel_error.h"
#include "engine/zel_warnings.h"
#include "scene_fixture.h"
#include "test_env.h"

namespace {

// Runs LoadDemo and UnloadDemo on the null device and checks what they build, in which order, and
// how they fail. A test writes the archive it wants (whole, with entries left out, or damaged)
// into a folder of its own, loads it through settings_, and then reads the call log, the warnings,
// the virtual clock's sleeps and the Demo slots. Engine, Player and Demo are globals, so SetUp
// builds the engine and resets the state, and TearDown takes everything down before it compares
// the live object count with the one from before.
class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    folder_ = std::filesystem::temp_directory_path() / ("qv_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    settings_.DataDir = folder_.string();
    ResetWarnings();
    QvSetHeadlessWindows(true);
    QvResetWindowSystem();
    // Answers a message box at once with OK, so that no test waits for a user.
    QvSetMessageBoxHook([](const QvMessageBoxRecord&) { return IDOK; });
    QvSetBackend(QvBackend::Null);
    QvNull().Reset();
    // Counted before the engine exists, so the engine's own device objects must be gone too when
    // TearDown compares.
    liveBefore_ = QvNull().LiveTotal();
    clock_ = std::make_unique<QvVirtualClock>(5000);
    Engine = new TzelEngine({.Caption = "Quorvendalix",
                             .UpdateProc = Part1Update,
                             .RenderProc = Part1Render,
                             .Device = {.Width = 800, .Height = 600}});
    ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
    // This reset leaves FrameCounter as it is, which is why the counter is zeroed separately.
    ResetDemoState();
    Demo.FrameCounter = 0;  // each test is a program of its own
  }

  void TearDown() override {
    ResetWarnings();
    // The demo's objects and the player go before the engine that owns the device. A test may have
    // unloaded already; a repeated unload releases nothing again.
    UnloadDemo();
    FreeAndNil(Player);
    delete Engine;
    Engine = nullptr;
    clock_.reset();
    QvSetMessageBoxHook(nullptr);
    QvResetWindowSystem();
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, so the checks below
    // still run.
    std::filesystem::remove_all(folder_, ignored);
    EXPECT_EQ(QvNull().LiveTotal(), liveBefore_) << "device objects left alive";
    EXPECT_EQ(QvNull().ExtraReleases(), 0) << "objects released once too often";
  }

  // Writes the scenes' entries in their usual order, minus the names in `omit`. Nothing else puts
  // an archive in the folder, so a test that skips this call loads without one.
  void WriteArchive(const std::set<std::string>& omit = {}) {
    std::vector<zlr::PackEntry> entries;
    for (auto& entry : scenes::SceneArchiveEntries())
      if (!omit.count(entry.name)) entries.push_back(entry);
    zlr::WriteArchiveFile(folder_ / "Quorvendalix.zlr", entries);
  }

  // Position in the call log of the first call named `name` at or after `from`; -1 if none.
  static long Find(const std::string& name, long from = 0) { return qvtest::FindCall(name, from); }
  // The same for calls whose unsigned argument `arg` is `value`.
  static long Find(const std::string& name, long from, size_t arg, uint64_t value) {
    return qvtest::FindCall(name, from, [&](const QvNullCall& call) { return call.Unsigned(arg) == value; });
  }

  std::unique_ptr<QvVirtualClock> clock_;
  int liveBefore_ = 0;

  std::filesystem::path folder_;  // the data folder of the test (QV_DATA_DIR)
  QvSettings settings_;           // LoadDemo's: the data in folder_
};

TEST_F(LoadTest, BuildsInItsFixedOrderThenSetsTheProjectionWaitsAndResetsTheClock) {
  WriteArchive();
  // Drops what SetUp logged, so the positions found below belong to the load alone.
  QvNull().ClearCalls();
  LoadDemo(settings_);
  // Capture target first (a render-target texture), then the shared pictures, then the
  // scenes' geometry, the blur shader, and last the first scene's water.
  const long postTarget = Find("CreateTexture", 0, 3, D3DUSAGE_RENDERTARGET);
  // The search starts after the capture target, because that is a CreateTexture call as well and
  // would otherwise be found again.
  const long firstPicture = Find("CreateTexture", postTarget + 1);
  const long firstGeometry = Find("CreateVertexBuffer");
  const long blurShader = Find("CreatePixelShader");
  const long water = Find("CreateIndexBuffer");
  const long projection = Find("SetTransform", 0, 0, D3DTS_PROJECTION);
  // Only the first position needs a check against -1. Each later one must be greater than the one
  // before it, so a call that never came (-1) breaks the chain by itself.
  ASSERT_GE(postTarget, 0);
  EXPECT_LT(postTarget, firstPicture);
  EXPECT_LT(firstPicture, firstGeometry);
  EXPECT_LT(firstGeometry, blurShader);
  EXPECT_LT(blurShader, water);
  EXPECT_LT(water, projection);
  EXPECT_EQ(Find("CreateVertexBuffer", projection), -1) << "nothing is built after the projection";

  // Comparing the whole list proves a single wait of 1000 ms, not just that such a wait took
  // place.
  EXPECT_EQ(clock_->Sleeps, std::vector<DWORD>{1000});
  EXPECT_EQ(Engine->LastTick, clock_->Now) << "the clock is reset after the wait";
  EXPECT_EQ(Engine->DemoTime, 0u);
  EXPECT_EQ(QvCurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(QvCursorShown()) << "a windowed run keeps its cursor";
  EXPECT_EQ(Archive, nullptr) << "the archive lives only while loading";
  ASSERT_NE(Player, nullptr);
  // The player object exists even when the music file does not, and carries the reason in
  // ErrorText.
  EXPECT_EQ(Player->ErrorText, "File not exists.") << "no music beside the archive here";
  EXPECT_NE(Demo.WaterEffect, nullptr);
  EXPECT_NE(Demo.BarSet, nullptr);
  EXPECT_NE(Demo.PostTarget, nullptr);
}

TEST_F(LoadTest, UnloadReleasesEverythingTheLoadMade) {
  WriteArchive();
  LoadDemo(settings_);
  // liveBefore_ was taken before the engine was made, so the engine's objects are part of this
  // difference too.
  EXPECT_GT(QvNull().LiveTotal(), liveBefore_ + 2);
  UnloadDemo();
  // The unload must also null the slots, since a stale pointer would be released again by the
  // unload in TearDown.
  for (IDirect3DTexture9* texture : {Demo.EyeTexture, Demo.FogTexture, Demo.FloorTexture, Demo.ParticleTexture})
    EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(Demo.PostTarget, nullptr);
  EXPECT_EQ(Demo.WaterEffect, nullptr);
  // What is left alive belongs to the engine (device, window's back buffer and so on).
  FreeAndNil(Player);
  // The engine goes here rather than in TearDown because the count can only match liveBefore_
  // without it. With Engine set to null, the delete in TearDown does nothing.
  delete Engine;
  Engine = nullptr;
  EXPECT_EQ(QvNull().LiveTotal(), liveBefore_);
}

// No load has run here, so the unload meets only empty slots; TearDown makes it a third call.
TEST_F(LoadTest, UnloadAfterALoadThatNeverRanFreesNothingTwice) {
  UnloadDemo();
  UnloadDemo();
  EXPECT_EQ(QvNull().ExtraReleases(), 0);
}

// No archive is written, so the folder is empty. The error must name the full path that was tried,
// compared in the platform's own separator style.
TEST_F(LoadTest, MissingArchiveRaisesTheFileErrorWithTheCursorBack) {
  try {
    LoadDemo(settings_);
    ADD_FAILURE() << "the load went on without the archive";
  } catch (const EzelFileOpenError& error) {
    EXPECT_NE(std::string(error.what()).find((std::filesystem::path(settings_.DataDir) / "Quorvendalix.zlr")
                                                 .make_preferred()
                                                 .string()),
              std::string::npos)
        << error.what();
  }
  EXPECT_EQ(Archive, nullptr);
  EXPECT_EQ(QvCurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(clock_->Sleeps.empty()) << "the load stopped at the archive";
}

// An archive of the scenes' first `kept` entries whose header announces `count`, without
// its last `cut` bytes.
std::string ShortArchive(size_t kept, int32_t count, size_t cut) {
  std::vector<zlr::PackEntry> entries = scenes::SceneArchiveEntries();
  // The directory now really holds `kept` entries, whatever number the header is given below.
  entries.resize(kept);
  std::vector<uint8_t> bytes = zlr::BuildArchive(entries);
  std::vector<uint8_t> header;
  zlr::AppendHeader(header, count);
  // Overwrites the front of the archive in place, so that only the announced count can differ from
  // what BuildArchive wrote.
  std::copy(header.begin(), header.end(), bytes.begin());
  // `cut` must not exceed the archive's size, or the unsigned subtraction wraps to a huge length.
  bytes.resize(bytes.size() - cut);
  return std::string(bytes.begin(), bytes.end());
}

// A file that is there but holds no archive, or whose directory is cut short or damaged,
// stops the load at once with the archive's own reason, before anything is built.
TEST_F(LoadTest, BadArchiveRaisesTheArchivesOwnReasonBeforeBuildingAnything) {
  const std::string magic = "zelResource1.00";
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Strings with zero bytes are built with an explicit length, since a plain literal would end at
  // the first zero. For the cut inside a record, the cut is size(3 entries) - size(2 entries) -
  // 30, which leaves the two-entry archive plus 30 bytes: the third entry has begun but is not
  // complete, so the directory ends after entry 2 of 3.
  const Case cases[] = {
      {"empty", "", "Not zel resource file! (Open/Load) The file is empty (0 bytes)."},
      {"random", std::string("\x8e\x13\x00\xf1 random bytes, no magic at all", 34),
       "Not zel resource file! (Open/Load)"},
      {"cut inside the magic", magic.substr(0, 9), "Not zel resource file! (Open/Load)"},
      {"cut inside the count", magic + std::string("\x02\x00", 2), "holds no entries"},
      {"no entries", magic + std::string(4, '\0'), "holds no entries"},
      {"negative count", magic + "\xff\xff\xff\xff", "holds no entries"},
      {"count 3, one entry follows", ShortArchive(1, 3, 0),
       "the archive is cut short: its directory ends after entry 1 of 3."},
      {"cut inside a record", ShortArchive(3, 3, ShortArchive(3, 3, 0).size() - ShortArchive(2, 3, 0).size() - 30),
       "the archive is cut short: its directory ends after entry 2 of 3."},
      {"cut inside the last entry's bytes", ShortArchive(4, 4, 10),
       "the archive is cut short: the file ends inside entry 4 of the 4 its directory lists."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The stream lives in a block of its own so that it is closed, and its bytes written, before
      // the load opens the file. Truncating removes the previous case's longer content.
      std::ofstream out(folder_ / "Quorvendalix.zlr", std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    // The log is emptied for each case, so the search for CreateTexture below judges this load
    // only.
    QvNull().ClearCalls();
    std::vector<std::string> warnings;
    // The sink refers to a vector local to this pass of the loop and must not be called after the
    // pass ends.
    SetWarningSink([&warnings](const std::string& line) { warnings.push_back(line); });
    try {
      LoadDemo(settings_);
      // A non-fatal failure, so the checks below and the remaining cases still run.
      ADD_FAILURE() << "the load went on";
    } catch (const EzelError& error) {
      const std::string text = error.what();
      EXPECT_NE(text.find("Quorvendalix.zlr\": "), std::string::npos) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
      // A missing water effect also stops a load, with its name in the message. Finding that name
      // here would mean the load had gone past the broken archive and failed later for the wrong
      // reason.
      EXPECT_EQ(text.find("WaterFX"), std::string::npos) << text;
    }
    EXPECT_EQ(warnings, std::vector<std::string>{}) << "the archive's fault is said once, in the error";
    ResetWarnings();
    EXPECT_EQ(Find("CreateTexture"), -1) << "nothing is built from a file that is no archive";
    EXPECT_EQ(Archive, nullptr);
    EXPECT_EQ(QvCurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_TRUE(clock_->Sleeps.empty());
  }
}

// The water effect is a piece the load cannot do without, unlike the fog picture in the next test:
// its absence throws, and the archive must still be closed on the way out.
TEST_F(LoadTest, MissingWaterEffectStopsTheLoadWithAClearMessage) {
  WriteArchive({"WaterFX"});
  try {
    LoadDemo(settings_);
    FAIL() << "the load went on without the water effect";
  } catch (const EzelError& error) {
    EXPECT_NE(std::string(error.what()).find("WaterFX"), std::string::npos) << error.what();
  }
  EXPECT_EQ(Archive, nullptr);
  EXPECT_TRUE(clock_->Sleeps.empty()) << "no music and no wait after a failed load";
}

TEST_F(LoadTest, MissingFogPictureLeavesItsSlotEmptyAndLoadsTheRest) {
  WriteArchive({"fog"});
  LoadDemo(settings_);
  EXPECT_EQ(Demo.FogTexture, nullptr);
  EXPECT_NE(Demo.FloorTexture, nullptr);
  EXPECT_NE(Demo.WrapperTextures[26], nullptr);
}

// A valid PNG of width x height black pixels, one bit each: small on disk, huge decoded.
std::vector<uint8_t> BlackPng(uint32_t width, uint32_t height) {
  // PNG numbers are big-endian, so the highest byte goes first: 16384 (0x4000) is written as 00 00
  // 40 00.
  auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  // Writes one PNG chunk: length, type, body, checksum. The length counts the body alone, while
  // the CRC covers type and body together, which is why both are joined in `typed` first.
  auto chunk = [&](std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& body) {
    be32(file, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    file.insert(file.end(), typed.begin(), typed.end());
    be32(file, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
  };
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  be32(header, width);
  be32(header, height);
  for (uint8_t b : {1, 0, 0, 0, 0}) header.push_back(b);  // 1-bit grey
  chunk(file, "IHDR", header);
  // Each row is one filter byte followed by the pixels packed eight to a byte, rounded up. At
  // 16384 x 16384 that is 1 + 2048 = 2049 bytes a row and 33,570,816 in all; being zeros, they
  // deflate to very little.
  const std::vector<uint8_t> rows(static_cast<size_t>(height) * (1 + (width + 7) / 8), 0);
  // compressBound gives the worst-case size for the buffer; compress then puts the real size into
  // packedSize, and the buffer is trimmed to it so that no padding gets into the chunk.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  EXPECT_EQ(compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
  packed.resize(packedSize);
  chunk(file, "IDAT", packed);
  chunk(file, "IEND", {});
  return file;
}

// A machine without any sound output plays the demo silently and says why once, instead of
// calling the (good) music file unsupported.
TEST_F(LoadTest, NoSoundOutputIsToldAsSuchNotAsABadMusicFile) {
  WriteArchive();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // load reads it.
  std::ofstream(folder_ / "Quorvendalix.ogg", std::ios::binary) << "OggS but not really";
  std::vector<std::string> lines;
  SetWarningSink([&lines](const std::string& line) { lines.push_back(line); });
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // Copied because the pointer from getenv may no longer be valid once the variable is changed.
  // After that, `driver` only tells whether the variable was set at all, so that an unset one is
  // unset again and not left empty.
  const std::string previous = driver != nullptr ? driver : "";
  qvtest::SetEnv("SDL_AUDIODRIVER", "qv-no-such-driver");
  LoadDemo(settings_);
  if (driver != nullptr) qvtest::SetEnv("SDL_AUDIODRIVER", previous.c_str());
  else qvtest::UnsetEnv("SDL_AUDIODRIVER");
  EXPECT_EQ(lines, std::vector<std::string>{"warning: sound \"output\": no audio output could be opened; the demo "
                                            "plays without music"});
  EXPECT_EQ(clock_->Sleeps, std::vector<DWORD>{1000}) << "the load went on to its end";
  ResetWarnings();
}

// What the load plays on without is told once each on standard error, in the order of
// loading, with the reason; what is left loads as usual and nothing is told twice when the
// demo is loaded again.
TEST_F(LoadTest, PiecesTheLoadRidesOverAreToldOnceEach) {
  // Four pieces are spoiled, each in its own way: one entry is absent, one picture is too large,
  // the shader's source is not valid, and the music file has only the start of a real one.
  std::vector<zlr::PackEntry> entries;
  for (auto& entry : scenes::SceneArchiveEntries()) {
    if (entry.name == "Lumbrix") continue;
    if (entry.name == "fog") entry.data = BlackPng(16384, 16384);
    // The source holds an escape sequence and a zero byte, so the warning can be checked for not
    // passing raw control bytes on to the terminal.
    if (entry.name == "pshBlur") entry.data = {'v', 'o', 'i', 'd', ' ', 0x1B, '[', '2', 'J', 0, '(', ')'};
    entries.push_back(std::move(entry));
  }
  zlr::WriteArchiveFile(folder_ / "Quorvendalix.zlr", entries);
  {
    std::ofstream music(folder_ / "Quorvendalix.ogg", std::ios::binary);
    music << "OggS but not really";
  }
  std::vector<std::string> lines;
  SetWarningSink([&lines](const std::string& line) { lines.push_back(line); });

  LoadDemo(settings_);
  // Fatal, because the lines are indexed up to 3 below.
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  // rfind with position 0 can only match at the very start, so this is a test for a prefix; the
  // limit named after it is left open.
  EXPECT_EQ(lines[0].rfind("warning: picture \"fog\": the picture is 16384 x 16384 pixels, larger than", 0), 0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("warning: blur shader \"pshBlur\": ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[1].find('\x1b'), std::string::npos) << "source bytes are escaped: " << lines[1];
  EXPECT_EQ(lines[2], "warning: picture \"Lumbrix\": Lumbrix resource not found! (ReadByName, ReadByNumber)");
  EXPECT_EQ(lines[3], "warning: music \"Quorvendalix.ogg\": Not supported music file.");
  EXPECT_EQ(WarningCount(), 4);
  EXPECT_EQ(Demo.FogTexture, nullptr);
  EXPECT_NE(Demo.WaterTexture, nullptr) << "the rest loads";
  EXPECT_NE(Demo.WaterEffect, nullptr);
  EXPECT_EQ(clock_->Sleeps, std::vector<DWORD>{1000}) << "the load went on to its end";

  UnloadDemo();
  // The player is freed separately from UnloadDemo, here as in TearDown, before the second load
  // makes a new one.
  FreeAndNil(Player);
  LoadDemo(settings_);
  // The same four pieces fail again, yet the count stays at 4: a warning already told is not
  // repeated.
  EXPECT_EQ(lines.size(), 4u) << "told again: " << ::testing::PrintToString(lines);
  ResetWarnings();
}

}  // namespace
