/*
 * Creates TzelD3D objects on a null device that can be told to fail calls, lack formats or report
 * other caps, and checks the choices made on the way to a working device. A test normally prepares
 * the null device, calls Create, then compares the public fields of the object with the log of
 * calls the device received. The covered path runs from depth format and vertex processing through
 * a second creation attempt to the error texts. The log and the settings are shared by the cases
 * of a loop, so they are reset or cleared between cases.
 */
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "engine/zel_d3d.h"
#include "platform/d3d9/device_report.h"
#include "platform/win32/win32.h"

namespace {

// SetUp makes only the window. The device object waits for Create, so that a test can first set up
// the failures, formats or caps its constructor is to meet.
class D3DCreateTest : public NullDeviceTest {
 protected:
  static LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

  void SetUp() override {
    NullDeviceTest::SetUp();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "d3d";
    RegisterClassExA(&wc);
    window = CreateWindowExA(0, "d3d", "t", WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  }

  void TearDown() override {
    // Destroyed before the base TearDown, while the null device it calls is still set up.
    d3d.reset();
    NullDeviceTest::TearDown();
  }

  // The defaults give a true-colour device without stencil or multisampling, on the fixture's
  // window, with no vertical sync choice made. Assigning to d3d builds the new object before the
  // held one is destroyed, so loops call d3d.reset() when the old device must be gone first.
  void Create(bool fullScreen, bool stencil = false, std::optional<bool> vSync = std::nullopt, bool trueColor = true,
              int32_t multiSample = 0, HWND wnd = nullptr) {
    d3d = std::make_unique<TzelD3D>(wnd ? wnd : window,
                                    TzelD3DOptions{.Width = 800, .Height = 600, .RefreshRate = 75, .TrueColor = trueColor,
                                                   .FullScreen = fullScreen, .StencilBuffer = stencil, .VSync = vSync,
                                                   .MultiSampleType = multiSample});
  }

  // Failed attempts are logged too, so the size tells whether a second try was made. In a call,
  // args[3] holds the vertex processing flags and args[4] the presentation parameters as text.
  std::vector<QvNullCall> Creates() const { return QvNull().CallsNamed("Direct3D.CreateDevice"); }

  HWND window = nullptr;
  std::unique_ptr<TzelD3D> d3d;
};

TEST_F(D3DCreateTest, MakesAWindowedDeviceWithTheClientArea) {
  Create(false);
  ASSERT_TRUE(d3d->Ok) << d3d->ErrorText;
  ASSERT_NE(d3d->D3DDevice, nullptr);
  EXPECT_EQ(d3d->PresentParams.Windowed, TRUE);
  EXPECT_EQ(d3d->PresentParams.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(d3d->PresentParams.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
  EXPECT_EQ(d3d->PresentParams.hDeviceWindow, window);
  EXPECT_EQ(d3d->PresentParams.EnableAutoDepthStencil, TRUE);
  EXPECT_EQ(d3d->HalfWidth, 400);
  EXPECT_FLOAT_EQ(d3d->AspectRatio, 800.0f / 600.0f);
  // One call means the first attempt succeeded, so the parameters above are not those of the
  // fallback.
  ASSERT_EQ(Creates().size(), 1u);
  EXPECT_EQ(Creates()[0].args[3], std::to_string(D3DCREATE_HARDWARE_VERTEXPROCESSING));
  D3DSURFACE_DESC desc{};
  d3d->GetBackBufferDesc(desc);
  EXPECT_EQ(desc.Width, 800u);
  EXPECT_EQ(desc.Height, 600u);
}

TEST_F(D3DCreateTest, DepthFormatSearch) {
  struct Case {
    const char* name;
    bool stencilWanted;
    // Formats the null device is to refuse; whatever is not listed is supported.
    std::set<D3DFORMAT> unsupported;
    D3DFORMAT expected;
    // What the object reports afterwards. It can differ from the wish: with no stencil format to
    // be had, the flag drops to false and the search goes on to D32.
    bool stencilAfter;
  };
  const std::set<D3DFORMAT> allDepth = {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24FS8, D3DFMT_D24X4S4,
                                        D3DFMT_D16, D3DFMT_D15S1};
  // Without a stencil wish, D32 is preferred and D24S8 comes next, though its stencil bits do not
  // set the flag. With the wish, D24S8 leads and D15S1 still counts as a stencil format.
  const Case cases[] = {
      {"everything", false, {}, D3DFMT_D32, false},
      {"no D32 takes D24S8 without asking for stencil", false, {D3DFMT_D32}, D3DFMT_D24S8, false},
      {"only 16 bits", false, {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24FS8, D3DFMT_D24X4S4}, D3DFMT_D16, false},
      {"nothing: D15S1 untested", false, allDepth, D3DFMT_D15S1, false},
      {"stencil wanted", true, {}, D3DFMT_D24S8, true},
      {"stencil wanted, only D15S1", true, {D3DFMT_D24S8, D3DFMT_D24FS8, D3DFMT_D24X4S4}, D3DFMT_D15S1, true},
      {"stencil wanted, none", true, {D3DFMT_D24S8, D3DFMT_D24FS8, D3DFMT_D24X4S4, D3DFMT_D15S1}, D3DFMT_D32, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's refusals and logged calls; the count of format checks below relies
    // on it.
    QvNull().Reset();
    QvNull().unsupportedFormats = c.unsupported;
    Create(false, c.stencilWanted);
    ASSERT_TRUE(d3d->Ok);
    EXPECT_EQ(d3d->PresentParams.AutoDepthStencilFormat, c.expected);
    EXPECT_EQ(d3d->StencilBuffer, c.stencilAfter);
    for (const QvNullCall& check : QvNull().CallsNamed("Direct3D.CheckDeviceFormat")) {
      EXPECT_EQ(check.args[2], std::to_string(D3DFMT_X8R8G8B8));
      EXPECT_EQ(check.args[3], std::to_string(D3DUSAGE_DEPTHSTENCIL));
      EXPECT_EQ(check.args[4], std::to_string(D3DRTYPE_SURFACE));
    }
    if (c.unsupported == allDepth) {
      // There are seven formats but six checks: D15S1 is taken as the last resort without being
      // asked about.
      EXPECT_EQ(QvNull().CountCalls("Direct3D.CheckDeviceFormat"), 6);
    }
    d3d.reset();
  }
}

TEST_F(D3DCreateTest, TheThreeErrorTexts) {
  struct Case {
    const char* failing;
    // Which call is to fail, counted from 1; 0 makes them all fail.
    int nth;
    const char* text;
    bool deviceMade;
  };
  // Creation has to fail throughout, because one failure only leads to a second attempt. The caps
  // are read twice: a failed first read is survived, as VertexProcessingFromTheCaps shows, while
  // the second read comes after the device is made, so there a device exists although Ok is false.
  const Case cases[] = {
      {"Direct3DCreate9", 1, "D3D create error.", false},
      {"Direct3D.CreateDevice", 0, "D3D device create error.", false},
      {"Direct3D.GetDeviceCaps", 2, "D3D get device caps error.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    QvNull().Reset();
    if (c.nth == 0) QvNull().FailAlways(c.failing);
    else QvNull().Fail(c.failing, c.nth);
    Create(false);
    EXPECT_FALSE(d3d->Ok);
    EXPECT_EQ(d3d->ErrorText, c.text);
    EXPECT_EQ(d3d->D3DDevice != nullptr, c.deviceMade);
    d3d.reset();  // releases what was made, whatever the failure
  }
}

// The device's reason follows the program's own text; a reason left from an earlier device
// that was made after all is not taken for this one's.
TEST_F(D3DCreateTest, TheDevicesReasonFollowsTheDeviceCreateError) {
  const std::string reason = "The driver refused an OpenGL 3.3 core context (BadMatch); it offers OpenGL 3.0 Mesa.";
  // Both attempts must fail, or the fallback would succeed and no message would be made.
  QvNull().FailAlways("Direct3D.CreateDevice");
  QvNull().createFailureReason = reason;
  Create(false);
  EXPECT_FALSE(d3d->Ok);
  EXPECT_EQ(d3d->ErrorText, "D3D device create error. " + reason);
  // Taking the reason empties it, so it cannot turn up again in a later message.
  EXPECT_EQ(QvTakeDeviceCreateFailure(), "") << "taken by the message";
  d3d.reset();

  QvNull().Reset();
  // Noted before the object is built, and this time the null device gives no reason of its own, so
  // the message must end after the program's text.
  QvNoteDeviceCreateFailure("a stale reason");
  QvNull().FailAlways("Direct3D.CreateDevice");
  Create(false);
  EXPECT_EQ(d3d->ErrorText, "D3D device create error.");
  d3d.reset();
}

TEST_F(D3DCreateTest, WindowedFallbackReplacesTheParametersButTheInterval) {
  // The fallback takes its back buffer format from the depth of the desktop: 16 bits give R5G6B5,
  // 32 bits give X8R8G8B8.
  for (int bits : {32, 16}) {
    SCOPED_TRACE(bits);
    QvNull().Reset();
    QvSetHeadlessDesktop(QvDesktop{1024, 768, bits});
    // Only the first attempt fails, so the parameters checked below are those of the second.
    QvNull().Fail("Direct3D.CreateDevice", 1);
    Create(false, false, false);
    ASSERT_TRUE(d3d->Ok);
    ASSERT_EQ(Creates().size(), 2u);
    const D3DPRESENT_PARAMETERS& p = d3d->PresentParams;
    EXPECT_EQ(p.Windowed, TRUE);
    EXPECT_EQ(p.hDeviceWindow, window);
    EXPECT_EQ(p.BackBufferWidth, 800u);
    EXPECT_EQ(p.BackBufferHeight, 600u);
    EXPECT_EQ(p.BackBufferFormat, bits == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.EnableAutoDepthStencil, TRUE);
    // D16 and the FLIP swap effect belong to the fallback; a first attempt with every format
    // supported uses D32 and DISCARD.
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE) << "--vsync=off holds on the second try";
    d3d.reset();
  }
}

// Empty but for the chosen interval.
TEST_F(D3DCreateTest, WindowedFallbackWithoutDeviceContextStaysEmpty) {
  QvNull().Fail("Direct3D.CreateDevice", 1);
  // It must not be null, because Create would then use the fixture's window instead.
  HWND gone = reinterpret_cast<HWND>(&window);  // not a window: no device context
  Create(false, false, true, true, 0, gone);
  EXPECT_FALSE(d3d->Ok);
  EXPECT_EQ(d3d->ErrorText, "D3D device create error.");
  // The last interval is the 1 of vertical sync on, the one value carried into the otherwise empty
  // parameters. Only the first attempt was told to fail, yet this second one is expected to fail
  // as well.
  EXPECT_EQ(Creates().back().args[4], "{0x0 fmt 0 count 0 ms 0 swap 0 windowed 0 depth 0 0 refresh 0 interval 0x00000001}");
}

// X8R8G8B8 falls back to R8G8B8, and R5G6B5 to X1R5G5B5; size, refresh rate and full screen stay
// as asked.
TEST_F(D3DCreateTest, FullScreenFallbackChangesOnlyTheFormat) {
  for (bool trueColor : {true, false}) {
    QvNull().Reset();
    QvNull().Fail("Direct3D.CreateDevice", 1);
    Create(true, false, true, trueColor);
    ASSERT_TRUE(d3d->Ok);
    std::vector<QvNullCall> creates = Creates();
    ASSERT_EQ(creates.size(), 2u);
    std::string first = std::to_string(trueColor ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5);
    std::string second = std::to_string(trueColor ? D3DFMT_R8G8B8 : D3DFMT_X1R5G5B5);
    // The space after the number makes the whole format match, not just its first digits.
    EXPECT_NE(creates[0].args[4].find("800x600 fmt " + first + " "), std::string::npos) << creates[0].args[4];
    EXPECT_NE(creates[1].args[4].find("800x600 fmt " + second + " "), std::string::npos) << creates[1].args[4];
    EXPECT_EQ(d3d->PresentParams.FullScreen_RefreshRateInHz, 75u);
    EXPECT_EQ(d3d->PresentParams.Windowed, FALSE);
    d3d.reset();
  }
}

// The viewer's choice holds in a window as in full screen; with nothing chosen the device
// keeps its default interval (which waits). (The word NOVSYNC reaches the device as a choice
// of no vertical sync; the entry's tests show that.)
TEST_F(D3DCreateTest, PresentationIntervalFollowsVSync) {
  struct Case {
    bool fullScreen;
    std::optional<bool> vSync;
    UINT interval;
  };
  const Case cases[] = {
      {true, true, D3DPRESENT_INTERVAL_ONE},
      {true, false, D3DPRESENT_INTERVAL_IMMEDIATE},
      {true, std::nullopt, D3DPRESENT_INTERVAL_DEFAULT},
      {false, true, D3DPRESENT_INTERVAL_ONE},
      {false, false, D3DPRESENT_INTERVAL_IMMEDIATE},
      {false, std::nullopt, D3DPRESENT_INTERVAL_DEFAULT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fullScreen ? "full screen" : "window") + ", vsync " +
                 (c.vSync ? (*c.vSync ? "on" : "off") : "unset"));
    Create(c.fullScreen, false, c.vSync);
    EXPECT_EQ(d3d->PresentParams.PresentationInterval, c.interval);
    ASSERT_EQ(Creates().size(), 1u);
    char logged[32];
    // Builds the end of the logged parameters, for example " interval 0x80000000}" for vertical
    // sync off; the closing brace makes sure that all eight digits are compared.
    std::snprintf(logged, sizeof logged, " interval 0x%08X}", c.interval);
    EXPECT_NE(Creates()[0].args[4].find(logged), std::string::npos) << Creates()[0].args[4];
    d3d.reset();
    // Clearing the log keeps the count of one creation true for the next case.
    QvNull().ClearCalls();
  }
}

TEST_F(D3DCreateTest, VertexProcessingFromTheCaps) {
  struct Case {
    const char* name;
    DWORD vertexCaps, devCaps, vsVersion;
    bool capsFail;
    DWORD expected;
  };
  const DWORD hw = D3DCREATE_HARDWARE_VERTEXPROCESSING, sw = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  // The first row has all that hardware processing needs, and the later software rows each take
  // one thing away. Shader version 2.0 is enough and 1.1 is not. In the last row the caps are good
  // but cannot be read, which also means software and is no error.
  const Case cases[] = {
      {"capable", D3DVTXPCAPS_DIRECTIONALLIGHTS, D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(2, 0), false, hw},
      {"vs 3.0", D3DVTXPCAPS_DIRECTIONALLIGHTS, D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(3, 0), false, hw},
      {"no directional lights", 0, D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(2, 0), false, sw},
      {"no hardware T&L", D3DVTXPCAPS_DIRECTIONALLIGHTS, 0, D3DVS_VERSION(2, 0), false, sw},
      {"vs 1.1", D3DVTXPCAPS_DIRECTIONALLIGHTS, D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(1, 1), false, sw},
      {"caps unreadable", D3DVTXPCAPS_DIRECTIONALLIGHTS, D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(2, 0), true, sw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvNull().Reset();
    QvNull().adapters[0].caps.VertexProcessingCaps = c.vertexCaps;
    QvNull().adapters[0].caps.DevCaps = c.devCaps;
    QvNull().adapters[0].caps.VertexShaderVersion = c.vsVersion;
    // The first read is the one that decides the vertex processing.
    if (c.capsFail) QvNull().Fail("Direct3D.GetDeviceCaps", 1);
    Create(false);
    EXPECT_TRUE(d3d->Ok);
    EXPECT_EQ(Creates().back().args[3], std::to_string(c.expected));
    d3d.reset();
  }
}

TEST_F(D3DCreateTest, MultisamplingTurnsItsRenderStateOn) {
  Create(false, false, true, true, 2);
  ASSERT_TRUE(d3d->Ok);
  const QvNullCall* state = QvNull().LastCall("SetRenderState");
  ASSERT_NE(state, nullptr);
  // Being the last render state set, it also shows that nothing later turns it off.
  EXPECT_EQ(state->ToString(), "SetRenderState(161, 1)");
  d3d.reset();
  QvNull().ClearCalls();
  Create(false);
  // Without multisampling the state is not even set to off: no render state call is made at all.
  EXPECT_EQ(QvNull().CountCalls("SetRenderState"), 0);
}

TEST_F(D3DCreateTest, SmallHelpers) {
  Create(false);
  // The bits are reinterpreted, not converted. Negative zero shows it, as it equals zero in value
  // but keeps its sign bit.
  EXPECT_EQ(TzelD3D::FloatBits(1.0f), 0x3F800000u);
  EXPECT_EQ(TzelD3D::FloatBits(-0.0f), 0x80000000u);
  QvNull().ClearCalls();
  d3d->ClearTarget(0xFF123456u);
  // No rectangles are given, so the whole target is cleared.
  EXPECT_EQ(QvNull().LastCall("Clear")->ToString(), "Clear(0, null, 1, 0xFF123456, 1, 0)");

  QvNull().FailAlways("GetBackBuffer");
  D3DSURFACE_DESC desc{};
  // A marker value that no back buffer here has; finding it again proves that a failed call does
  // not touch the description.
  desc.Width = 7;
  d3d->GetBackBufferDesc(desc);
  EXPECT_EQ(desc.Width, 7u) << "left as it was";
  d3d->DrawText(0, 0, "no font, no drawing", 0xFFFFFFFFu);
}

TEST_F(D3DCreateTest, FrameRateTextIsRasterisedAtTheHeightItIsShown) {
  // The text's font is made for the screen (10 pixels at 800 x 600, grown like the overlays)
  // and its glyphs are drawn pixel for pixel, so a large screen gets large glyphs rendered
  // at that size, not small ones magnified: the measured text grows with the screen.
  struct Case {
    int32_t width, height;
    // The height of the screen over 600: 1080 / 600 = 1.8 and 2160 / 600 = 3.6. The width does not
    // decide it, as 1920 / 800 would give 2.4.
    double scale;
  };
  // Filled by the 800 x 600 case, which must therefore stay first; the larger sizes are compared
  // with these.
  int lineHeight800 = 0, width800 = 0;
  for (const Case c : {Case{800, 600, 1.0}, Case{1920, 1080, 1.8}, Case{3840, 2160, 3.6}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Built directly because Create fixes the size at 800 x 600. The window keeps its size; only
    // the requested one changes.
    d3d = std::make_unique<TzelD3D>(window, TzelD3DOptions{.Width = c.width, .Height = c.height});
    ASSERT_TRUE(d3d->Ok) << d3d->ErrorText;
    ASSERT_NE(d3d->Font, nullptr);
    RECT rect{0, 0, 0, 0};
    // With this flag the text is measured and not drawn: rect grows to fit it, and the height is
    // returned. The -1 lets the length be found from the terminating zero.
    const int height = d3d->Font->DrawTextA(nullptr, "FPS:60", -1, &rect, 0x400 /* DT_CALCRECT */, 0);
    EXPECT_EQ(rect.bottom - rect.top, height);
    if (c.scale == 1.0) {
      lineHeight800 = height;
      width800 = rect.right - rect.left;
      EXPECT_GE(height, 10);
      EXPECT_LE(height, 14);
      continue;
    }
    // Within a pixel or two of the 800 x 600 text times the scale (glyph metrics are rounded
    // to whole pixels at each size).
    EXPECT_NEAR(height, lineHeight800 * c.scale, 0.12 * lineHeight800 * c.scale);
    // The tolerance is a share of the expected size, so it grows with the screen. A text 30 pixels
    // wide at 800 x 600 should be 54 wide at scale 1.8, give or take 6.48; unscaled text would
    // miss by far.
    EXPECT_NEAR(rect.right - rect.left, width800 * c.scale, 0.12 * width800 * c.scale);
    d3d.reset();
  }
}

}  // namespace
