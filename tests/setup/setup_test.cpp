// The setup flow against a fake adapter (mode list and caps given here), with the dialog
// answered by a hook and the message boxes recorded.
#include <gtest/gtest.h>

#include <optional>

#include "demo/command_line.h"
#include "demo/demo_options.h"
#include "demo/setup.h"
#include "engine/settings.h"
#include "platform/d3d9/null/null_device.h"
#include "platform/win32/test_hooks.h"

namespace {

// Runs the setup steps against a null adapter whose modes and shader caps are chosen by the test.
// Two hooks stand in for the user: one records message boxes and answers OK, the other notes what
// the dialog offers, lets the test edit the form and returns the chosen result. Setup leaves its
// outcome in global options, which the tests read back as one value and compare. Those globals and
// hooks outlive a single test, so the fixture resets them before each one and removes the hooks
// afterwards.
constexpr char kLowerDetails[] = "\r Demo will be run with lower details.";

// The default format is one that is offered in the list; a test passes another to see it left out.
D3DDISPLAYMODE Mode(UINT width, UINT height, UINT refresh, D3DFORMAT format = D3DFMT_X8R8G8B8) {
  return D3DDISPLAYMODE{width, height, refresh, format};
}

// Field order matters: the expected values are written as bare lists of width, height, refresh,
// full screen, vsync and post-processing. Swapping two of the same type would still compile and
// quietly change what the tests expect.
struct Options {
  int32_t width, height, refresh;
  bool fullScreen, vSync, postProcess;
  bool operator==(const Options&) const = default;
};

Options CurrentOptions() { return {ScreenWidth, ScreenHeight, ScreenRefresh, FullScreen, VSync, PostProcess}; }

void SetOptions(const Options& o) {
  ScreenWidth = o.width;
  ScreenHeight = o.height;
  ScreenRefresh = o.refresh;
  FullScreen = o.fullScreen;
  VSync = o.vSync;
  PostProcess = o.postProcess;
}

class SetupTest : public testing::Test {
 protected:
  void SetUp() override {
    QvSetBackend(QvBackend::Null);
    QvNull().Reset();
    QvNull().adapters[0].modes = {Mode(640, 480, 60), Mode(800, 600, 60), Mode(1024, 768, 60)};
    // Pixel shader 2.0 is enough to pass the device check without a warning; tests that want the
    // warning lower it.
    QvNull().adapters[0].caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    QvSetMessageBoxHook([this](const QvMessageBoxRecord& box) {
      boxes.push_back(box);
      return IDOK;
    });
    QvSetShowModalHook([this](QvForm& form) {
      ++dialogs;
      auto& setup = static_cast<TfrmSetup&>(form);
      // These are copies taken before the answer runs, so they show what the dialog offered and
      // not what the test changed.
      shownPostProcess = setup.chbPostProcess;
      shownItems = setup.cmbResolution.Items;
      shownIndex = setup.cmbResolution.ItemIndex;
      // An empty answer accepts the form as it was offered.
      if (answer) answer(setup);
      return result;
    });
    settings = QvSettings{};
    CommandLine = DemoCommandLine{};
    ReduceFlashing = false;
    SetupWarning.clear();
    // Zeros and false differ from the dialog's defaults, so an option that setup fails to write
    // shows up in the comparison.
    SetOptions({0, 0, 0, false, false, false});
  }
  void TearDown() override {
    // Both hooks capture this fixture, so they must go before it is destroyed.
    QvSetShowModalHook(nullptr);
    QvSetMessageBoxHook(nullptr);
    // Together the two checks catch an unbalanced count either way: an object still alive, or one
    // released too often.
    EXPECT_EQ(QvNull().Live(QvNullKind::Direct3D), 0) << "a Direct3D object was not released";
    EXPECT_EQ(QvNull().ExtraReleases(), 0);
  }

  std::vector<QvMessageBoxRecord> boxes;
  int dialogs = 0;
  QvSettings settings;  // what RunSetup is given: the words of the command line
  QvModalResult result = QvModalResult::Ok;
  std::function<void(TfrmSetup&)> answer;
  QvCheckBox shownPostProcess;
  std::vector<std::string> shownItems;
  // Neither a list position nor -1, the value for no selection, so it shows that no dialog was
  // seen.
  int shownIndex = -2;
};

TEST_F(SetupTest, ModesOf640AndWiderAreOfferedWithTheirRefreshRate) {
  // Seven modes go in and four come out: 320 and 639 are too narrow, and the 800x600 mode has a
  // different format. The rest keep the adapter's order.
  QvNull().adapters[0].modes = {Mode(320, 200, 70),   Mode(639, 480, 60),
                                Mode(640, 480, 60),   Mode(800, 600, 85, D3DFMT_R5G6B5),
                                Mode(1280, 1024, 75), Mode(1920, 1080, 144), Mode(1024, 768, 0)};
  QvComboBox box;
  // Old items that must be replaced, not added to.
  box.Items = {"640x480", "800x600", "1024x768"};
  std::vector<TDisplayModeRecord> list;
  FillResolutions(box, list);
  // A refresh the adapter does not know is not shown as "0Hz".
  EXPECT_EQ(box.Items,
            (std::vector<std::string>{"640x480 60Hz", "1280x1024 75Hz", "1920x1080 144Hz", "1024x768"}));
  // The records run parallel to the items, since the chosen index is used to find the mode: record
  // 3 belongs to "1024x768" and carries refresh 0.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[3].RefreshRate, 0);
  EXPECT_EQ(list[1].Width, 1280);
  EXPECT_EQ(list[1].Height, 1024);
  EXPECT_EQ(list[1].RefreshRate, 75);
}

TEST_F(SetupTest, LastModeOf800PixelsIsPreselected) {
  QvNull().adapters[0].modes = {Mode(640, 480, 60), Mode(800, 600, 60), Mode(800, 600, 75), Mode(800, 600, 85),
                                Mode(1024, 768, 60)};
  ASSERT_TRUE(RunSetup(settings));
  // Items 1, 2 and 3 are all 800 wide; the last wins, which gives 85 Hz.
  EXPECT_EQ(shownIndex, 3);
  EXPECT_EQ(shownItems[3], "800x600 85Hz");
  EXPECT_EQ(CurrentOptions(), (Options{800, 600, 85, true, true, true}));
}

TEST_F(SetupTest, WithoutAn800WideModeTheFirstItemIsPreselected) {
  QvNull().adapters[0].modes = {Mode(1024, 768, 60), Mode(1280, 720, 50)};
  ASSERT_TRUE(RunSetup(settings));
  EXPECT_EQ(shownIndex, 0);
  EXPECT_EQ(CurrentOptions(), (Options{1024, 768, 60, true, true, true}));
}

TEST_F(SetupTest, OkWithNoValidSelectionTakesTheFirstMode) {
  QvNull().adapters[0].modes = {Mode(1024, 768, 60), Mode(1280, 720, 50)};
  // With two modes the valid indexes are 0 and 1. So -1 is no selection, 2 is just past the end
  // and 99 is far past it, and all three must fall back to item 0.
  for (const int index : {-1, 2, 99}) {
    SCOPED_TRACE(index);
    answer = [index](TfrmSetup& form) { form.cmbResolution.ItemIndex = index; };
    ASSERT_TRUE(RunSetup(settings));
    EXPECT_EQ(ScreenWidth, 1024);
    EXPECT_EQ(ScreenRefresh, 60);
  }
}

TEST_F(SetupTest, NoModeOf640OrMoreGivesAnEmptyListAndOkPicks640x480) {
  QvNull().adapters[0].modes = {Mode(320, 240, 60), Mode(512, 384, 60)};
  ASSERT_TRUE(RunSetup(settings));
  EXPECT_TRUE(shownItems.empty());
  EXPECT_EQ(shownIndex, -1);
  // With no mode to take, OK falls back to 640x480 with refresh 0, while the ticks are still taken
  // from the form.
  EXPECT_EQ(CurrentOptions(), (Options{640, 480, 0, true, true, true}));
}

TEST_F(SetupTest, TheViewersChoicesBecomeTheOptions) {
  QvNull().adapters[0].modes = {Mode(640, 480, 60), Mode(800, 600, 60), Mode(1024, 768, 75)};
  answer = [](TfrmSetup& form) {
    form.cmbResolution.ItemIndex = 2;
    form.chbFullScreen.Checked = false;
    form.chbPostProcess.Checked = false;
  };
  ASSERT_TRUE(RunSetup(settings));
  EXPECT_EQ(dialogs, 1);
  // Item 2 supplies the size and its 75 Hz together. The vsync box was not touched, so its default
  // tick comes through.
  EXPECT_EQ(CurrentOptions(), (Options{1024, 768, 75, false, true, false}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SetupTest, CancelLeavesTheOptionsUnchanged) {
  // Values no adapter mode has, with a mix of flags, so a partial write on cancel would be seen.
  const Options before{1, 2, 3, false, true, false};
  SetOptions(before);
  result = QvModalResult::Cancel;
  answer = [](TfrmSetup& form) { form.chbFullScreen.Checked = false; };
  EXPECT_FALSE(RunSetup(settings));
  Options after = CurrentOptions();
  after.postProcess = before.postProcess;  // the device check sets it before the dialog
  EXPECT_EQ(after, before);
}

TEST_F(SetupTest, PixelShader14WarnsThenOffersPostProcessUntickedAndDisabled) {
  QvNull().adapters[0].caps.PixelShaderVersion = D3DPS_VERSION(1, 4);
  // This check runs while the dialog is open, before the form's state is copied to the options.
  answer = [](TfrmSetup& form) { EXPECT_FALSE(form.chbPostProcess.Checked); };
  ASSERT_TRUE(RunSetup(settings));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Quorvendalix");
  EXPECT_EQ(boxes[0].text, std::string("\r PixelShader 2.0 not supported.") + kLowerDetails);
  EXPECT_EQ(boxes[0].type, MB_OK);
  EXPECT_FALSE(shownPostProcess.Checked);
  EXPECT_FALSE(shownPostProcess.Enabled);
  EXPECT_EQ(shownPostProcess.Hint, "Pixel Shader 2.0 required");
  EXPECT_FALSE(PostProcess);
}

TEST_F(SetupTest, PixelShaderVersionIsComparedUnsigned) {
  // The version macro sets the upper 16 bits, so 2.0 is 0xFFFF0200. Read as a signed 32-bit number
  // that is -65024, and a card reporting 0 would seem newer; compared unsigned, 0 is rightly too
  // low.
  const struct {
    DWORD version;
    bool postProcess;
  } cases[] = {{D3DPS_VERSION(1, 4), false}, {D3DPS_VERSION(2, 0), true}, {D3DPS_VERSION(3, 0), true}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    QvNull().adapters[0].caps.PixelShaderVersion = c.version;
    boxes.clear();
    SetupWarning.clear();
    // Starts from the opposite of the expected value, so the check has to write the flag for the
    // case to pass.
    PostProcess = !c.postProcess;
    // True means the caps could be read, not that the shader is good enough: the 1.4 case also
    // returns true and reports its shortfall through the flag and the box.
    EXPECT_TRUE(CheckDevice());
    EXPECT_EQ(PostProcess, c.postProcess);
    EXPECT_EQ(boxes.size(), c.postProcess ? 0u : 1u);
  }
}

TEST_F(SetupTest, DebugSkipsTheDialogButStillWarns) {
  QvNull().adapters[0].caps.PixelShaderVersion = D3DPS_VERSION(1, 1);
  // The extra letter is deliberate input: the word still turns debug on, so it need not match
  // exactly.
  settings = QvReadSettings(std::vector<std::string>{"debugx"}, nullptr);
  ASSERT_TRUE(RunSetup(settings));
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string("\r PixelShader 2.0 not supported.") + kLowerDetails);
  // The debug options replace what the device check decided, so post-processing ends up on
  // although the warning was shown.
  EXPECT_EQ(CurrentOptions(), (Options{800, 600, 0, false, false, true}));
}

TEST_F(SetupTest, UnreadableCapsWarnAndKeepPostProcessOff) {
  const struct {
    const char* what;
    const char* failing;
  } cases[] = {{"no Direct3D object", "Direct3DCreate9"}, {"caps call fails", "Direct3D.GetDeviceCaps"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a reset backend, so the modes and the failing call have to be set
    // again after it.
    QvNull().Reset();
    QvNull().adapters[0].modes = {Mode(800, 600, 60)};
    QvNull().FailAlways(c.failing);
    boxes.clear();
    PostProcess = false;
    // Here the caps could not be read at all, which is the case reported by false.
    EXPECT_FALSE(CheckDevice());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Quorvendalix");
    EXPECT_EQ(boxes[0].text, std::string("Error during GetDeviceCaps!") + kLowerDetails);
    EXPECT_FALSE(PostProcess);
  }
}

TEST_F(SetupTest, WithoutADirect3DObjectTheDialogOffersNoModes) {
  QvNull().FailAlways("Direct3DCreate9");
  // A failed device check does not stop setup: the dialog still opens and OK is still accepted.
  ASSERT_TRUE(RunSetup(settings));
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(shownItems.empty());  // the design-time items are gone too
  EXPECT_FALSE(shownPostProcess.Enabled);
  // The empty list leads to 640x480 with refresh 0, and the disabled box keeps post-processing
  // off, while the other two ticks stay at their defaults.
  EXPECT_EQ(CurrentOptions(), (Options{640, 480, 0, true, true, false}));
}

TEST_F(SetupTest, TheFormStartsOnTheGoButton) {
  TfrmSetup form("");
  EXPECT_EQ(form.Caption, "Quorvend by Lumbrix, 2009");
  EXPECT_EQ(form.ClientWidth, 398);
  EXPECT_EQ(form.ClientHeight, 197);
  EXPECT_EQ(form.ActiveControl, &form.btnGo);
  EXPECT_EQ(form.btnGo.ModalResult, QvModalResult::Ok);
  EXPECT_EQ(form.btnExit.ModalResult, QvModalResult::Cancel);
  // These three ticks are the source of the true values expected wherever a test leaves the boxes
  // alone.
  EXPECT_TRUE(form.chbFullScreen.Checked && form.chbVSync.Checked && form.chbPostProcess.Checked);
}

// The command line presets the dialog (which still opens) or, with --no-dialog, is the
// answer itself; explicit options also win over DEBUG's fixed ones.
TEST_F(SetupTest, CommandLineOptionsPresetTheDialogOrSkipIt) {
  QvNull().adapters[0].modes = {Mode(640, 480, 60), Mode(800, 600, 60), Mode(1024, 768, 75)};
  struct Case {
    const char* name;
    std::vector<const char*> args;
    int dialogs;
    Options expected;
    bool reduceFlashing;
    std::vector<std::string> items;  // as offered, when the dialog opened
    bool warned = false;             // the flash warning on standard error
  };
  const std::vector<std::string> adapterItems = {"640x480 60Hz", "800x600 60Hz", "1024x768 75Hz"};
  // The loop below compares the output with this same constant, so it would accept an empty or
  // wrong text. These two checks pin down what the line must say.
  ASSERT_NE(std::string(FlashWarningLine).find("photosensitivity warning: the demo flashes"), std::string::npos);
  ASSERT_NE(std::string(FlashWarningLine).find("--reduce-flashing"), std::string::npos);
  // A size found on the adapter brings its refresh rate, so 1024x768 gives 75. The size 1000x500
  // is not there, so it is added as a fifth item without a rate and gives 0. The warning is
  // expected when the dialog is skipped and reduced flashing was not asked for.
  const Case cases[] = {
      {"nothing: the dialog's defaults", {}, 1, {800, 600, 60, true, true, true}, false, adapterItems},
      {"an adapter mode is selected",
       {"--size=1024x768", "--windowed"},
       1,
       {1024, 768, 75, false, true, true},
       false,
       adapterItems},
      {"any other size is offered too",
       {"--size=1000x500"},
       1,
       {1000, 500, 0, true, true, true},
       false,
       {"640x480 60Hz", "800x600 60Hz", "1024x768 75Hz", "1000x500"}},
      {"boxes",
       {"--vsync=off", "--postprocess=off", "--reduce-flashing"},
       1,
       {800, 600, 60, true, false, false},
       true,
       adapterItems},
      {"no dialog",
       {"--no-dialog", "--size=1024x768", "--fullscreen"},
       0,
       {1024, 768, 75, true, true, true},
       false,
       {},
       true},
      {"no dialog, the dialog's defaults", {"--no-dialog"}, 0, {800, 600, 60, true, true, true}, false, {}, true},
      {"no dialog, reduced", {"--no-dialog", "--reduce-flashing"}, 0, {800, 600, 60, true, true, true}, true, {}},
      {"DEBUG", {"DEBUG"}, 0, {800, 600, 0, false, false, true}, false, {}, true},
      {"DEBUG with options",
       {"DEBUG", "--size=1280x720", "--reduce-flashing"},
       0,
       {1280, 720, 0, false, false, true},
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The parser expects the program name first, as main receives it; the settings reader further
    // down gets the words without it.
    std::vector<const char*> argv = {"quorvendalix"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const DemoCommandLineResult parsed = ParseDemoCommandLine(static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(parsed.Error, "");
    CommandLine = parsed.Options;
    // The same words are read twice: the parsed options preset or replace the dialog, and the
    // settings carry the debug word.
    settings = QvReadSettings(std::vector<std::string>(c.args.begin(), c.args.end()), nullptr);
    // An earlier case may have turned this on, and it would otherwise carry over into the next
    // one.
    ReduceFlashing = false;
    dialogs = 0;
    shownItems.clear();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(RunSetup(settings));
    const std::string printed = testing::internal::GetCapturedStderr();
    // The whole output is compared, so a case without a warning must print nothing at all.
    EXPECT_EQ(printed, c.warned ? std::string(FlashWarningLine) + "\n" : "");
    EXPECT_EQ(dialogs, c.dialogs);
    EXPECT_EQ(CurrentOptions(), c.expected);
    EXPECT_EQ(ReduceFlashing, c.reduceFlashing);
    // Without a dialog nothing was offered, so the empty lists in those cases are not compared.
    if (c.dialogs > 0) {
      EXPECT_EQ(shownItems, c.items);
    }
  }
}

TEST_F(SetupTest, PostProcessOptionCannotTickTheBoxTheDeviceCheckDisabled) {
  // Shader 1.4 makes the device check disable the box, and the explicit "on" must not undo that.
  QvNull().adapters[0].caps.PixelShaderVersion = D3DPS_VERSION(1, 4);
  const char* argv[] = {"quorvendalix", "--postprocess=on"};
  CommandLine = ParseDemoCommandLine(2, argv).Options;
  ASSERT_TRUE(RunSetup(settings));
  EXPECT_FALSE(shownPostProcess.Checked);
  EXPECT_FALSE(PostProcess);
}

}  // namespace
