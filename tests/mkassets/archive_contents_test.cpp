// The archive the build packs, read back with the demo's own reader: every name the demo
// asks for is there, each picture decodes, and the dialog's background lies beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "stb_local.h"

#include "engine/zel_resource.h"

namespace {

// The environment variable overrides the folder compiled in as a macro, so the same test program
// can check a different output folder.
std::string RuntimeDir() {
  const char* env = std::getenv("QV_RUNTIME_DIR");
  return env != nullptr ? env : QV_TEST_RUNTIME_DIR;
}

std::vector<std::string> PictureNames() {
  std::vector<std::string> names = {"texEye", "Drelvonisk-front", "Drelvonisk-back",
                                    "Drelvonisk-side", "Drelvonisk-top", "Water", "fog"};
  // These are "1_dlv" to "26_dlv"; with the 7 names before and the 10 after, the list has 43,
  // which the first test checks.
  for (int n = 1; n <= 26; ++n) names.push_back(std::to_string(n) + "_dlv");
  for (const char* name : {"Floor", "particle", "WaterCube", "Quorvendalix", "vonalkod", "Lumbrix",
                           "Grendola", "Pardune", "Tovmek", "Quil"})
    names.push_back(name);
  return names;
}

class Archive : public testing::Test {
 protected:
  void SetUp() override {
    const std::string path = RuntimeDir() + "/Quorvendalix.zlr";
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " was not built";
    // A failed assertion in SetUp skips the test body, so the tests can rely on an open reader.
    ASSERT_TRUE(reader.Open(path)) << reader.LastError;
  }
  TzelResource reader;
  // One entry is reused for successive reads, so its Data and Size describe only the latest one;
  // anything needed from an earlier picture must be copied out first.
  TzelResourceEntry entry;
};

TEST_F(Archive, HoldsEveryPictureAsADecodablePicture) {
  const std::vector<std::string> names = PictureNames();
  ASSERT_EQ(names.size(), 43u);
  for (const std::string& name : names) {
    ASSERT_TRUE(reader.ReadByName(name, entry)) << reader.LastError;
    int w = 0, h = 0, channels = 0;
    // This parses only the header, which is enough for the size and cheap enough to run on every
    // picture.
    ASSERT_TRUE(stbi_info_from_memory(entry.Data, entry.Size, &w, &h, &channels))
        << name << ": " << stbi_failure_reason();
    EXPECT_GT(w, 0) << name;
    EXPECT_GT(h, 0) << name;
  }
  // The cube map is one strip of six square faces.
  ASSERT_TRUE(reader.ReadByName("WaterCube", entry));
  int w = 0, h = 0, channels = 0;
  ASSERT_TRUE(stbi_info_from_memory(entry.Data, entry.Size, &w, &h, &channels));
  // Six square faces side by side make the width six times the height: faces of 256 would give
  // 1536 x 256.
  EXPECT_EQ(w, 6 * h);
}

TEST_F(Archive, HoldsTheScreenPicturesDrawnLargerAtWholeMultiplesOfTheirSize) {
  // Each number is a scale factor for which the archive must hold a larger version; three of the
  // pictures have no version at 5.
  const struct {
    const char* name;
    std::vector<int> densities;
  } pictures[] = {{"Quorvendalix", {2, 4, 5}}, {"vonalkod", {2, 4}}, {"Lumbrix", {2, 4}}, {"Grendola", {2, 4}},
                  {"Pardune", {2, 4, 5}},      {"Tovmek", {2, 4, 5}}, {"Quil", {2, 4, 5}}};
  for (const auto& picture : pictures) {
    ASSERT_TRUE(reader.ReadByName(picture.name, entry)) << reader.LastError;
    // The size of the base picture is kept in w and h because the next read replaces the entry it
    // came from.
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info_from_memory(entry.Data, entry.Size, &w, &h, &channels)) << picture.name;
    for (int d : picture.densities) {
      // The factor becomes part of the entry name, so "Quil" at 5 is looked up as "Quil@5x".
      const std::string name = std::string(picture.name) + "@" + std::to_string(d) + "x";
      ASSERT_TRUE(reader.ReadByName(name, entry)) << reader.LastError;
      // Decoded whole, not only its header: the largest are several megabytes of pixels.
      int lw = 0, lh = 0;
      unsigned char* pixels = stbi_load_from_memory(entry.Data, entry.Size, &lw, &lh, &channels, 4);
      ASSERT_NE(pixels, nullptr) << name << ": " << stbi_failure_reason();
      // Only the dimensions are compared, so the pixels are freed at once, before the next large
      // picture is decoded.
      stbi_image_free(pixels);
      // The multiple must be exact on both axes: a 100 x 40 base at factor 4 has to be 400 x 160,
      // with no rounding.
      EXPECT_EQ(lw, d * w) << name;
      EXPECT_EQ(lh, d * h) << name;
    }
  }
}

TEST_F(Archive, HoldsTheShaderSources) {
  const char* env = std::getenv("QV_SOURCE_DIR");
  // The source folder is found like the runtime folder: the environment first, then the
  // compiled-in path.
  const std::string source = env != nullptr ? env : QV_TEST_SOURCE_DIR;
  const struct {
    const char* entry;
    const char* file;
  } shaders[] = {{"pshBlur", "pshBlur.glsl"}, {"WaterFX", "WaterFX.fx"}};
  for (const auto& shader : shaders) {
    const std::filesystem::path file = std::filesystem::path(source) / "assets/shaders" / shader.file;
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    ASSERT_TRUE(reader.ReadByName(shader.entry, entry)) << reader.LastError;
    // Lengths are compared, not contents, so an edit that keeps the length goes unnoticed. The
    // cast matches the unsigned type of file_size.
    EXPECT_EQ(static_cast<std::uintmax_t>(entry.Size), std::filesystem::file_size(file)) << shader.entry;
  }
}

TEST(SetupBackground, LiesBesideTheProgramAtTheDialogsSize) {
  const std::string path = RuntimeDir() + "/setup-background.png";
  int w = 0, h = 0, channels = 0;
  // The background is an ordinary file beside the archive, so it is opened by path, and only its
  // header is read.
  ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &channels)) << path;
  EXPECT_EQ(w, 398);
  EXPECT_EQ(h, 197);
}

}  // namespace
