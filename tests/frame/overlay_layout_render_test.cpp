// The three logo overlays and the letterbox bars on the OpenGL device, made by the first
// scene's init routine from the real archive: at 800 x 600 they cover exactly the pixels of
// the reference picture; at every other size each overlay is whole (clear of the picture's
// edges, as large as its 800 x 600 self times the screen scale).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo/demo_options.h"
#include "demo/frame_state.h"
#include "demo/loading_state.h"
#include "demo/part1.h"
#include "demo/demo_state.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_resource.h"
#include "engine/zel_sprite.h"
#include "image_compare.h"
#include "platform/win32/test_hooks.h"

namespace {

struct Lit {
  long pixels = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // bounding box, inclusive
};

// Pixels brighter than the black of the bars and the cleared picture.
Lit LitPixels(const QvImage& image) {
  Lit lit;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint32_t c = image.At(x, y);
      if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) <= 24) continue;
      ++lit.pixels;
      lit.left = std::min(lit.left, x);
      lit.top = std::min(lit.top, y);
      lit.right = std::max(lit.right, x);
      lit.bottom = std::max(lit.bottom, y);
    }
  return lit;
}

class OverlayLayoutTest : public ::testing::Test {
 protected:
  void TearDown() override { Stop(); }

  // A GL engine of width x height with the first scene's sprites made from the archive
  // the build wrote; fails with the reason when either cannot be had.
  void Start(int width, int height) {
    QvSetHeadlessWindows(false);
    QvResetWindowSystem();
    QvSetMessageBoxHook([](const QvMessageBoxRecord&) { return IDOK; });
    QvSetBackend(QvBackend::GL);
    Engine = new TzelEngine(
        {.Caption = "Quorvendalix", .UpdateProc = Idle, .RenderProc = Idle, .Device = {.Width = width, .Height = height}});
    ASSERT_TRUE(Engine->Ok) << "no OpenGL device: " << Engine->ErrorText;
    const char* dir = std::getenv("QV_RUNTIME_DIR");
    const std::string archive = std::string(dir ? dir : ".") + "/Quorvendalix.zlr";
    ASSERT_TRUE(std::filesystem::exists(archive)) << "no archive at " << archive << " (build the demo first)";
    Demo.FrameCounter = 0;
    PostProcess = false;
    Demo.PostEffectMode = 0;
    Archive = new TzelResource();
    Archive->Open(archive);
    Part1Init();
    TzelResource::FreeEntry(ArchiveEntry);
    Archive->Close();
    FreeAndNil(Archive);
    made_ = true;
  }

  void Stop() {
    if (made_) Part1Free();
    made_ = false;
    delete Engine;
    Engine = nullptr;
    QvSetMessageBoxHook(nullptr);
    QvResetWindowSystem();
  }

  // The frame's end on a black picture, with only `shown` of the three overlays visible.
  QvImage DrawOverlays(std::initializer_list<TzelSprite*> shown) {
    for (TzelSprite* overlay : {Demo.BarcodeSprite, Demo.GroupLogoSprite, Demo.EventLogoSprite})
      overlay->Visible = std::find(shown.begin(), shown.end(), overlay) != shown.end();
    IDirect3DDevice9* device = Engine->D3D->D3DDevice;
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    EndFrame();
    device->EndScene();
    return QvReadRenderTarget(device);
  }

  static void Idle(uint32_t) {}
  bool made_ = false;
};

// At most 2 levels per channel: the sprites' sub-pixel placement follows the device's fill
// rule, which may move a filtered edge sample by a level; the covered pixels stay the same.
TEST_F(OverlayLayoutTest, At800x600TheOverlaysCoverTheReferencePixels) {
  Start(800, 600);
  const QvImage rendered = DrawOverlays({Demo.BarcodeSprite, Demo.GroupLogoSprite, Demo.EventLogoSprite});
  const char* root = std::getenv("QV_SOURCE_DIR");
  const std::string path = std::string(root ? root : ".") + "/tests/frame/reference/overlays_800x600.png";
  const char* update = std::getenv("QV_UPDATE_REFERENCE");
  if (update != nullptr && std::string(update) == "1") QvWritePng(path, rendered);
  QvImage reference;
  ASSERT_TRUE(QvReadPng(path, &reference)) << "no reference picture " << path;
  const QvCompareResult result = QvCompareImages(rendered, reference, 2);
  if (!result.same) QvWritePng(::testing::TempDir() + "overlays_800x600.rendered.png", rendered);
  EXPECT_TRUE(result.same) << result.message;
}

TEST_F(OverlayLayoutTest, EveryOverlayIsWholeAtOtherSizes) {
  // Each overlay alone at 800 x 600: its lit area there is the yardstick.
  Start(800, 600);
  long area800[3];
  {
    TzelSprite* overlays[3] = {Demo.BarcodeSprite, Demo.GroupLogoSprite, Demo.EventLogoSprite};
    for (int i = 0; i < 3; ++i) area800[i] = LitPixels(DrawOverlays({overlays[i]})).pixels;
  }
  Stop();
  ASSERT_GT(area800[0] * area800[1] * area800[2], 0) << "an overlay drew nothing at 800x600";

  struct Size {
    int width, height;
  };
  const char* names[3] = {"barcode", "group logo", "event logo"};
  for (const Size size : {Size{1024, 768}, Size{1280, 1024}, Size{1920, 1080}, Size{640, 480}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    Start(size.width, size.height);
    // Pictures keep their proportions: one scale for the whole overlay layout.
    const double scale = std::min(size.width / 800.0, size.height / 600.0);
    TzelSprite* overlays[3] = {Demo.BarcodeSprite, Demo.GroupLogoSprite, Demo.EventLogoSprite};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(names[i]);
      const Lit lit = LitPixels(DrawOverlays({overlays[i]}));
      // Clear of every edge of the picture: nothing was cut off.
      EXPECT_GT(lit.left, 0);
      EXPECT_GT(lit.top, 0);
      EXPECT_LT(lit.right, size.width - 1);
      EXPECT_LT(lit.bottom, size.height - 1);
      const double expected = area800[i] * scale * scale;
      EXPECT_NEAR(static_cast<double>(lit.pixels), expected, 0.06 * expected);
    }
    Stop();
  }
}

}  // namespace
