// The setup dialog in a real window (SDL offscreen + GL): keys and clicks close it with the
// right result, and a frame of it shows the form.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "demo/setup.h"
#include "platform/ui/picture.h"

namespace {

SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = mod;
  event.key.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
  return event;
}

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
  }
  return event;
}

// Shows the form; at each listed frame pushes the events given for it.
QvModalResult ShowWithScript(QvForm& form, std::vector<std::pair<int, std::vector<SDL_Event>>> script,
                             int giveUpAfter = 200) {
  QvSetFrameHook([&](int frame) {
    for (auto& [at, events] : script)
      if (at == frame)
        for (SDL_Event& event : events) SDL_PushEvent(&event);
    if (frame == giveUpAfter) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });
  const QvModalResult result = QvShowModal(form);
  QvSetFrameHook(nullptr);
  return result;
}

TEST(SetupDialog, KeysCloseTheDialogWithTheirResult) {
  const struct {
    const char* what;
    std::vector<SDL_Event> keys;
    QvModalResult result;
  } cases[] = {
      {"Enter presses Eat", {KeyDown(SDLK_RETURN)}, QvModalResult::Ok},
      {"Escape cancels", {KeyDown(SDLK_ESCAPE)}, QvModalResult::Cancel},
      {"Alt+N", {KeyDown(SDLK_n, KMOD_LALT)}, QvModalResult::Cancel},
      {"Alt+E", {KeyDown(SDLK_e, KMOD_LALT)}, QvModalResult::Ok},
      {"Tab then Enter presses No thanx", {KeyDown(SDLK_TAB), KeyDown(SDLK_RETURN)}, QvModalResult::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TfrmSetup form("");
    EXPECT_EQ(ShowWithScript(form, {{3, c.keys}}), c.result);
  }
}

TEST(SetupDialog, ClosingTheWindowCancels) {
  TfrmSetup form("");
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  EXPECT_EQ(ShowWithScript(form, {{3, {close}}}), QvModalResult::Cancel);
}

TEST(SetupDialog, ClicksTickBoxesAndPressButtons) {
  TfrmSetup form("");
  const int boxX = form.chbFullScreen.Left + 30, boxY = form.chbFullScreen.Top + 8;
  const int goX = form.btnGo.Left + 20, goY = form.btnGo.Top + 10;
  const QvModalResult result = ShowWithScript(form, {{2, {Mouse(SDL_MOUSEMOTION, boxX, boxY)}},
                                                     {3, {Mouse(SDL_MOUSEBUTTONDOWN, boxX, boxY)}},
                                                     {4, {Mouse(SDL_MOUSEBUTTONUP, boxX, boxY)}},
                                                     {6, {Mouse(SDL_MOUSEMOTION, goX, goY)}},
                                                     {7, {Mouse(SDL_MOUSEBUTTONDOWN, goX, goY)}},
                                                     {8, {Mouse(SDL_MOUSEBUTTONUP, goX, goY)}}});
  EXPECT_EQ(result, QvModalResult::Ok);
  EXPECT_FALSE(form.chbFullScreen.Checked);
  EXPECT_TRUE(form.chbVSync.Checked);
}

TEST(SetupDialog, DisabledPostProcessBoxIgnoresClicks) {
  TfrmSetup form("");
  form.chbPostProcess.Checked = false;
  form.chbPostProcess.Enabled = false;
  const int x = form.chbPostProcess.Left + 30, y = form.chbPostProcess.Top + 8;
  ShowWithScript(form, {{2, {Mouse(SDL_MOUSEMOTION, x, y)}},
                        {3, {Mouse(SDL_MOUSEBUTTONDOWN, x, y)}},
                        {4, {Mouse(SDL_MOUSEBUTTONUP, x, y)}},
                        {6, {KeyDown(SDLK_RETURN)}}});
  EXPECT_FALSE(form.chbPostProcess.Checked);
}

TEST(SetupDialog, AFrameShowsTheBackgroundAndTheWhiteBoxes) {
  TfrmSetup form("");
  form.imgBackground.PicturePath = "";  // the plain gradient, whatever the build made
  const std::string shot = (std::filesystem::path(testing::TempDir()) / "setup-dialog.png").string();
  std::filesystem::remove(shot);
  QvSetFrameHook([&](int frame) {
    if (frame == 3) QvRequestScreenshot(shot);
    if (frame == 5) {
      SDL_Event key = KeyDown(SDLK_ESCAPE);
      SDL_PushEvent(&key);
    }
  });
  QvShowModal(form);
  QvSetFrameHook(nullptr);
  QvPicture picture;
  ASSERT_TRUE(QvLoadPicture(shot, picture));
  ASSERT_EQ(picture.Width, 398);
  ASSERT_EQ(picture.Height, 197);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &picture.Rgba[static_cast<size_t>((y * picture.Width + x) * 4)];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Gradient: top lighter than bottom, bluish.
  EXPECT_GT(pixel(390, 2)[2], pixel(390, 194)[2]);
  EXPECT_GT(pixel(390, 2)[2], pixel(390, 2)[0]);
  // The white background of a check box, right of its caption.
  EXPECT_EQ(pixel(form.chbPostProcess.Left + 165, form.chbPostProcess.Top + 8), (std::array<int, 3>{255, 255, 255}));
  // The button face is light grey, its caption dark.
  const auto face = pixel(form.btnGo.Left + 6, form.btnGo.Top + 7);
  EXPECT_GT(face[0], 200);
  int dark = 0;
  for (int x = form.btnGo.Left + 5; x < form.btnGo.Left + form.btnGo.Width - 5; ++x)
    for (int y = form.btnGo.Top + 5; y < form.btnGo.Top + form.btnGo.Height - 5; ++y) dark += pixel(x, y)[0] < 80;
  EXPECT_GT(dark, 10);
  // The flash warning beside its box: amber letters on the dark gradient, all inside its
  // place (so clear of the hint and the bar in the corner).
  const QvLabel& warning = form.lblFlashWarning;
  EXPECT_EQ(warning.Caption, "Warning: 12 flashes/s");
  auto amber = [&](int x, int y) {
    const auto p = pixel(x, y);
    return p[0] > 200 && p[1] > 150 && p[2] < 140;
  };
  int inside = 0, outside = 0;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) {
      if (!amber(x, y)) continue;
      const bool in =
          x >= warning.Left && x < warning.Left + warning.Width && y >= warning.Top && y < warning.Top + warning.Height;
      (in ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 60) << "the warning is not drawn, or not amber";
  EXPECT_EQ(outside, 0) << "the warning runs out of its place";
  const auto behind = pixel(warning.Left + warning.Width - 2, warning.Top + warning.Height - 1);
  EXPECT_LT(behind[0] + behind[1], 200) << "the background behind the warning is not dark";
}

TEST(SetupDialog, RestingOnPostProcessShowsItsHintAfterAMoment) {
  TfrmSetup form("");
  form.imgBackground.PicturePath = "";
  form.chbPostProcess.Checked = false;
  form.chbPostProcess.Enabled = false;  // the hint explains why, so it shows on the disabled box too
  const std::filesystem::path dir = testing::TempDir();
  const std::string early = (dir / "hint-early.png").string(), late = (dir / "hint-late.png").string();
  std::filesystem::remove(early);
  std::filesystem::remove(late);
  const int x = form.chbPostProcess.Left + 30, y = form.chbPostProcess.Top + 8;
  // The early picture is drawn two frames after the mouse came to rest (a hint window shows
  // from its second frame), the late one once it has rested 800 ms; the hint waits 500 ms.
  // When those two frames took too long (a loaded machine), the mouse leaves the box and
  // comes back for another early picture: no outcome depends on how fast frames are.
  int restFrame = -1;       // the frame whose events bring the mouse to the box
  Uint32 restTicks = 0;     // before that frame's events
  Uint32 earlyChecked = 0;  // after the early picture was drawn
  bool earlyShot = false, lateShot = false;
  QvSetFrameHook([&](int frame) {
    SDL_Delay(10);  // keeps the waits below from spinning; nothing depends on its length
    if (frame < 2) return;
    if (!earlyShot) {
      if (restFrame < 0) {
        SDL_Event move = Mouse(SDL_MOUSEMOTION, x, y);
        SDL_PushEvent(&move);
        restFrame = frame;
        restTicks = SDL_GetTicks();
      } else if (frame == restFrame + 2) {
        QvRequestScreenshot(early);
      } else if (frame == restFrame + 3) {
        earlyChecked = SDL_GetTicks();
        earlyShot = earlyChecked - restTicks < 450;
        if (!earlyShot) {
          SDL_Event away = Mouse(SDL_MOUSEMOTION, 2, 2);  // no hint there
          SDL_PushEvent(&away);
          restFrame = -1;
        }
      }
    } else if (!lateShot && SDL_GetTicks() - earlyChecked > 800) {
      QvRequestScreenshot(late);
      lateShot = true;
    } else if (lateShot) {
      SDL_Event key = KeyDown(SDLK_ESCAPE);
      SDL_PushEvent(&key);
    }
  });
  QvShowModal(form);
  QvSetFrameHook(nullptr);

  // The hint box is light and lies below the mouse, right of the buttons, where the gradient
  // has no light pixels.
  auto lightBelowTheBox = [&](const std::string& path) {
    QvPicture picture;
    EXPECT_TRUE(QvLoadPicture(path, picture)) << path;
    int light = 0;
    for (int py = form.chbPostProcess.Top + form.chbPostProcess.Height + 2; py < picture.Height; ++py)
      for (int px = form.btnExit.Left + form.btnExit.Width + 5; px < picture.Width; ++px) {
        const uint8_t* p = &picture.Rgba[static_cast<size_t>((py * picture.Width + px) * 4)];
        light += p[0] > 230 && p[1] > 230 && p[2] > 230;
      }
    return light;
  };
  EXPECT_LT(lightBelowTheBox(early), 50);
  EXPECT_GT(lightBelowTheBox(late), 800);
}

}  // namespace
