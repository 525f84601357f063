// Every picture the tool makes: the names the demo asks for, sizes that fit how each is
// used, transparent sprite backgrounds, seamless tiles, a cube map whose faces meet, and
// 26 wrapper designs that differ from each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "catalogue.h"
#include "text.h"

namespace {

using art::Image;

// Pictures are drawn when a test first asks for them, once per test program.
const Image& Get(const std::string& name) {
  static std::map<std::string, Image> made;
  auto found = made.find(name);
  if (found == made.end()) {
    art::UseFontFolder(QV_FONT_DIR);
    const art::Entry* entry = art::FindEntry(name);
    if (entry == nullptr) throw std::out_of_range("no picture " + name);
    found = made.emplace(name, entry->make()).first;
  }
  return found->second;
}

double Channel(const Image& image, int x, int y, int c) { return image.At(x, y)[c] / 255.0; }
double Alpha(const Image& image, int x, int y) { return Channel(image, x, y, 3); }
double Lum(const Image& image, int x, int y) {
  return 0.2126 * Channel(image, x, y, 0) + 0.7152 * Channel(image, x, y, 1) +
         0.0722 * Channel(image, x, y, 2);
}
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Mean absolute colour difference between two columns (or rows) of a picture.
double ColumnGap(const Image& image, int a, int b) {
  double sum = 0;
  for (int y = 0; y < image.height; ++y)
    for (int c = 0; c < 3; ++c) sum += std::fabs(Channel(image, a, y, c) - Channel(image, b, y, c));
  return sum / (3.0 * image.height);
}
double RowGap(const Image& image, int a, int b) {
  double sum = 0;
  for (int x = 0; x < image.width; ++x)
    for (int c = 0; c < 3; ++c) sum += std::fabs(Channel(image, x, a, c) - Channel(image, x, b, c));
  return sum / (3.0 * image.width);
}

TEST(Pictures, NamesAreTheOnesTheDemoAsksFor) {
  // Every name the demo reads from the archive, except the two shader sources that are
  // not pictures, plus the setup dialog's background.
  std::set<std::string> expected = {"texEye",   "Drelvonisk-front", "Drelvonisk-back",
                                    "Drelvonisk-side", "Drelvonisk-top", "Water", "fog",
                                    "Floor",    "particle",         "WaterCube",
                                    "Quorvendalix", "vonalkod",     "Lumbrix",
                                    "Grendola", "Pardune",          "Tovmek",
                                    "Quil",     "setup-background"};
  for (int n = 1; n <= 26; ++n) expected.insert(std::to_string(n) + "_dlv");
  // The screen pictures drawn larger for large screens.
  for (std::string name : {"Quorvendalix", "Pardune", "Tovmek", "Quil"})
    for (std::string size : {"@2x", "@4x", "@5x"}) expected.insert(name + size);
  for (std::string name : {"vonalkod", "Lumbrix", "Grendola"})
    for (std::string size : {"@2x", "@4x"}) expected.insert(name + size);
  std::set<std::string> made;
  for (const art::Entry& entry : art::Catalogue()) {
    EXPECT_TRUE(made.insert(entry.name).second) << "twice: " << entry.name;
    EXPECT_LE(entry.name.size(), 40u);
  }
  EXPECT_EQ(made, expected);
}

TEST(Pictures, TexturesArePowersOfTwoAndTheBarPanelsOpaque) {
  for (const art::Entry& entry : art::Catalogue()) {
    const Image& image = Get(entry.name);
    if (entry.kind == art::Kind::Texture) {
      EXPECT_TRUE(PowerOfTwo(image.width) && PowerOfTwo(image.height))
          << entry.name << " " << image.width << " x " << image.height;
    }
  }
  for (std::string name : {"Drelvonisk-front", "Drelvonisk-back", "Drelvonisk-side",
                           "Drelvonisk-top", "texEye", "Water", "Floor", "WaterCube"})
    EXPECT_TRUE(Get(name).Opaque()) << name;
  for (int n = 1; n <= 26; ++n) EXPECT_TRUE(Get(std::to_string(n) + "_dlv").Opaque()) << n;
}

TEST(Pictures, PanelTexturesFollowThePanelsShapes) {
  // Front and back are 10 x 18 panels, sides 1.125 x 18, ends 10 x 1.125: the textures
  // are the nearest powers of two in the same orientation.
  EXPECT_EQ(Get("Drelvonisk-front").width * 2, Get("Drelvonisk-front").height);
  EXPECT_EQ(Get("Drelvonisk-back").width * 2, Get("Drelvonisk-back").height);
  EXPECT_EQ(Get("Drelvonisk-side").width * 16, Get("Drelvonisk-side").height);
  EXPECT_EQ(Get("Drelvonisk-top").width, Get("Drelvonisk-top").height * 8);
  for (int n = 1; n <= 26; ++n) {
    const Image& image = Get(std::to_string(n) + "_dlv");
    EXPECT_EQ(image.width * 2, image.height) << n;
  }
}

struct Placement {
  const char* name;
  int x, y;  // where the demo draws it on an 800 x 600 screen (bars are 75 rows high)
  int bottomLimit;
};

TEST(Pictures, SpritesFitWhereTheyAreDrawnAndHaveTransparentBackgrounds) {
  const Placement places[] = {
      {"vonalkod", 800 - 128, 75 - 32, 600},  {"Lumbrix", 10, 75 - 32, 600},
      {"Grendola", 10, 600 - 75 - 32, 600},   {"Pardune", 20, 75 + 50, 526},
      {"Tovmek", 20, 75 + 50, 526},           {"Quil", 20, 75 + 50, 526},
  };
  for (const Placement& p : places) {
    const Image& image = Get(p.name);
    EXPECT_LE(p.x + image.width, 800) << p.name;
    EXPECT_LE(p.y + image.height, p.bottomLimit) << p.name;
  }
  EXPECT_LE(Get("vonalkod").width, 128);
  const Image& title = Get("Quorvendalix");
  EXPECT_GT(title.width, 2 * title.height) << "the title is wide";
  EXPECT_LE(title.width, 800);
  for (const art::Entry& entry : art::Catalogue()) {
    if (entry.kind != art::Kind::Sprite) continue;
    const Image& image = Get(entry.name);
    const int w = image.width - 1, h = image.height - 1;
    EXPECT_EQ(Alpha(image, 0, 0) + Alpha(image, w, 0) + Alpha(image, 0, h) + Alpha(image, w, h), 0)
        << entry.name << ": corners must be transparent";
    int solid = 0;
    for (int y = 0; y <= h; ++y)
      for (int x = 0; x <= w; ++x) solid += Alpha(image, x, y) == 1.0;
    EXPECT_GT(solid, image.width * image.height / 20) << entry.name << ": mostly empty";
  }
}

// The picture shrunk by a whole factor: each block of factor x factor pixels averaged, with
// colours weighted by their alpha.
Image Shrunk(const Image& image, int factor) {
  Image out(image.width / factor, image.height / factor);
  const double n = factor * factor;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      double sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) {
          const uint8_t* p = image.At(x * factor + i, y * factor + j);
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * (p[3] / 255.0);
          sum[3] += p[3];
        }
      uint8_t* q = out.At(x, y);
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(sum[3] > 0 ? std::lround(sum[c] * 255 / sum[3]) : 0);
      q[3] = static_cast<uint8_t>(std::lround(sum[3] / n));
    }
  return out;
}

// Mean absolute difference of alpha-weighted colour and of alpha (0..1) between two
// pictures of one size.
double Difference(const Image& a, const Image& b) {
  double sum = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint8_t *p = a.At(x, y), *q = b.At(x, y);
      for (int c = 0; c < 3; ++c) sum += std::fabs(p[c] * p[3] - q[c] * q[3]) / (255.0 * 255.0);
      sum += std::fabs(p[3] - q[3]) / 255.0;
    }
  return sum / (4.0 * a.width * a.height);
}

// Mean over the rows of the squared alpha steps between neighbouring pixels: an outline
// that rises in one pixel counts about 1, one smeared over d pixels about 1 / d.
double Steepness(const Image& image) {
  double sum = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x + 1 < image.width; ++x) {
      const double step = (image.At(x + 1, y)[3] - image.At(x, y)[3]) / 255.0;
      sum += step * step;
    }
  return sum / image.height;
}

// Each pixel repeated factor x factor times: the 800 x 600 picture merely made larger.
Image Enlarged(const Image& image, int factor) {
  Image out(image.width * factor, image.height * factor);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) std::copy_n(image.At(x / factor, y / factor), 4, out.At(x, y));
  return out;
}

// The alpha of the picture made factor times as large the way a sprite is magnified on
// the screen: linear between pixel centres, rows only (Steepness reads the rows).
Image Magnified(const Image& image, int factor) {
  Image out(image.width * factor, image.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const double u = std::clamp((x + 0.5) / factor - 0.5, 0.0, image.width - 1.0);
      const int x0 = static_cast<int>(u), x1 = std::min(x0 + 1, image.width - 1);
      const double t = u - x0;
      out.At(x, y)[3] = static_cast<uint8_t>(std::lround(image.At(x0, y)[3] * (1 - t) + image.At(x1, y)[3] * t));
    }
  return out;
}

TEST(Pictures, LargerScreenPicturesAreTheSameDrawingAtMoreDetail) {
  const struct {
    const char* name;
    std::vector<int> densities;
  } pictures[] = {{"Quorvendalix", {2, 4, 5}}, {"vonalkod", {2, 4}}, {"Lumbrix", {2, 4}}, {"Grendola", {2, 4}},
                  {"Pardune", {2, 4, 5}},      {"Tovmek", {2, 4, 5}}, {"Quil", {2, 4, 5}}};
  for (const auto& picture : pictures) {
    const Image& base = Get(picture.name);
    for (int d : picture.densities) {
      const std::string name = art::VariantName(picture.name, d);
      SCOPED_TRACE(name);
      const art::Entry* entry = art::FindEntry(name);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->density, d);
      const Image& larger = Get(name);
      ASSERT_EQ(larger.width, d * base.width);
      ASSERT_EQ(larger.height, d * base.height);
      // Shrunk back to the 800 x 600 size it is the same picture: the same layout, glow and
      // colours; they differ by 0.0035 at most).
      EXPECT_LT(Difference(Shrunk(larger, d), base), 0.008);
      // Drawn anew, not the small picture made larger: its outlines rise nearly as steeply
      // in its own pixels as the small picture's do in theirs (a smooth enlargement smears
      // them over d pixels: 1.7 times less steep or more), and it is not the small
      // picture's pixels repeated.
      EXPECT_GT(Steepness(larger), 1.4 * Steepness(Magnified(base, d)));
      EXPECT_GT(Difference(larger, Enlarged(base, d)), 0.004);
    }
  }
}

TEST(Pictures, TilingTexturesHaveNoSeam) {
  for (std::string name : {"Water", "Floor"}) {
    const Image& image = Get(name);
    double inner = 0;
    for (int i = 0; i + 1 < image.width; ++i) inner += ColumnGap(image, i, i + 1);
    inner /= image.width - 1;
    EXPECT_LT(ColumnGap(image, image.width - 1, 0), 2.5 * inner + 0.01) << name;
    double innerRows = 0;
    for (int i = 0; i + 1 < image.height; ++i) innerRows += RowGap(image, i, i + 1);
    innerRows /= image.height - 1;
    EXPECT_LT(RowGap(image, image.height - 1, 0), 2.5 * innerRows + 0.01) << name;
  }
}

TEST(Pictures, CubeFacesMeetAlongTheirSharedEdges) {
  const Image& cube = Get("WaterCube");
  ASSERT_EQ(cube.width, 6 * cube.height);
  ASSERT_TRUE(PowerOfTwo(cube.height));
  const int n = cube.height;
  enum { PX, NX, PY, NY, PZ, NZ };
  auto texel = [&](int face, int x, int y) { return cube.At(face * n + x, y); };
  // Mean difference along an edge: face a's texels (ax, ay) + i * (adx, ady) against b's.
  auto edge = [&](int a, int ax, int ay, int adx, int ady, int b, int bx, int by, int bdx, int bdy) {
    double sum = 0;
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c)
        sum += std::fabs(texel(a, ax + i * adx, ay + i * ady)[c] - texel(b, bx + i * bdx, by + i * bdy)[c]);
    return sum / (3.0 * n * 255.0);
  };
  const int e = n - 1;
  // +X's left column meets +Z's right column; -X's right column meets +Z's left column;
  // +Y's bottom row meets +Z's top row; -Y's top row meets +Z's bottom row.
  EXPECT_LT(edge(PX, 0, 0, 0, 1, PZ, e, 0, 0, 1), 0.03);
  EXPECT_LT(edge(NX, e, 0, 0, 1, PZ, 0, 0, 0, 1), 0.03);
  EXPECT_LT(edge(PY, 0, e, 1, 0, PZ, 0, 0, 1, 0), 0.03);
  EXPECT_LT(edge(NY, 0, 0, 1, 0, PZ, 0, e, 1, 0), 0.03);
  // A wrong pairing does not pass the same test: +X's left column against -Z's right one.
  EXPECT_GT(edge(PX, 0, 0, 0, 1, NZ, e, 0, 0, 1), 0.03);
  // The sky is up.
  double up = 0, down = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      up += Lum(cube, PY * n + x, y);
      down += Lum(cube, NY * n + x, y);
    }
  EXPECT_GT(up, 2 * down);
}

TEST(Pictures, FogIsMostlyTransparentAndFadesOutAtItsEdges) {
  const Image& fog = Get("fog");
  double sum = 0, peak = 0, edge = 0;
  for (int y = 0; y < fog.height; ++y)
    for (int x = 0; x < fog.width; ++x) {
      const double a = Alpha(fog, x, y);
      sum += a;
      peak = std::max(peak, a);
      if (x == 0 || y == 0 || x == fog.width - 1 || y == fog.height - 1)
        edge = std::max(edge, std::max(a, Lum(fog, x, y)));
    }
  EXPECT_LT(sum / (fog.width * fog.height), 0.15);
  EXPECT_GT(peak, 0.4) << "wisps should still be there";
  EXPECT_EQ(edge, 0.0) << "the square layer must not show its outline";
}

TEST(Pictures, ParticleIsASoftRoundBlob) {
  const Image& p = Get("particle");
  const int c = p.width / 2;
  EXPECT_GT(Alpha(p, c, c), 0.9);
  EXPECT_GT(Lum(p, c, c), 0.9);
  EXPECT_EQ(Alpha(p, 0, 0), 0.0);
  EXPECT_EQ(Alpha(p, 0, c), 0.0);
  for (int x = c; x + 1 < p.width; ++x) {
    EXPECT_GE(Alpha(p, x, c), Alpha(p, x + 1, c)) << "falls off from the centre";
    EXPECT_NEAR(Alpha(p, x, c), Alpha(p, c, x), 0.01) << "round";
  }
}

TEST(Pictures, WrapperDesignsAreDistinct) {
  // A coarse 4 x 8 thumbnail of each design; every pair must differ clearly on average.
  std::vector<std::vector<double>> thumbs;
  for (int n = 1; n <= 26; ++n) {
    const Image& image = Get(std::to_string(n) + "_dlv");
    std::vector<double> thumb(4 * 8 * 3, 0.0);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        for (int c = 0; c < 3; ++c)
          thumb[((y * 8 / image.height) * 4 + x * 4 / image.width) * 3 + c] += Channel(image, x, y, c);
    for (double& v : thumb) v /= (image.width / 4.0) * (image.height / 8.0);
    thumbs.push_back(thumb);
  }
  for (size_t a = 0; a < thumbs.size(); ++a)
    for (size_t b = a + 1; b < thumbs.size(); ++b) {
      double d = 0;
      for (size_t i = 0; i < thumbs[a].size(); ++i) d += std::fabs(thumbs[a][i] - thumbs[b][i]);
      EXPECT_GT(d / thumbs[a].size(), 0.08) << "designs " << a + 1 << " and " << b + 1;
    }
}

TEST(Pictures, SetupBackgroundSuitsTheDialogsLabels) {
  const Image& bg = Get("setup-background");
  ASSERT_EQ(bg.width, 398);
  ASSERT_EQ(bg.height, 197);
  EXPECT_TRUE(bg.Opaque());
  // "Party Version" is navy at (5, 5, 101 x 16); "Resolution" white at (10, 50, 50 x 13).
  double behindNavy = 0, behindWhite = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 50; ++x) {
      behindNavy += Lum(bg, 5 + x * 2, 5 + y);
      behindWhite += Lum(bg, 10 + x, 50 + y);
    }
  EXPECT_GT(behindNavy / 650, 0.75);
  EXPECT_LT(behindWhite / 650, 0.3);
}

TEST(Fonts, FittedTextStaysInsideItsBox) {
  art::UseFontFolder(QV_FONT_DIR);
  art::Font font;
  font.size = 300;
  for (std::string text : {"Drelvonisk", "MEGA", "i", "Quorvendalix"}) {
    const art::Font fitted = art::Fit(font, text, 200, 50);
    const art::Box ink = art::MeasureInk(fitted, text);
    EXPECT_LE(ink.width, 200.01) << text;
    EXPECT_LE(ink.height, 50.01) << text;
    EXPECT_GT(std::max(ink.width / 200, ink.height / 50), 0.98) << text << ": fills its box";
  }
}

TEST(Fonts, AFolderWithoutTheFontIsAClearError) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "qv-no-fonts";
  std::filesystem::create_directories(empty);
  try {
    art::UseFontFolder(empty.string());
    FAIL() << "no error for a folder without fonts";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("font"), std::string::npos) << e.what();
  }
}

}  // namespace
