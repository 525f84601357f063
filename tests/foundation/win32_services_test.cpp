/*
 * Checks the services around the queue: message boxes, the millisecond clock, the cursor and the
 * desktop's metrics. Tests on the headless fixture read recorded boxes and a virtual clock, so
 * they neither show a box nor wait. The real-clock test uses no fixture and really sleeps.
 */
#include <chrono>
#include <string>

#include "win32_fixture.h"

namespace {

// A carriage return followed by a line feed counts as one break, while two carriage returns count
// as two.
TEST(MessageBoxText, CarriageReturnsAreLineBreaks) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\rb", "a\nb"},     {"a\r\nb", "a\nb"}, {"\r PixelShader", "\n PixelShader"},
      {"end\r", "end\n"},   {"a\nb", "a\nb"},   {"\r\r", "\n\n"},
      {"", ""},
  };
  for (const auto& [given, shown] : cases) EXPECT_EQ(QvMessageBoxDisplayText(given), shown);
}

// The record keeps the raw text, carriage return included; only the printed line is rewritten. A
// caption equal to the program's name is not printed a second time.
TEST_F(HeadlessTest, MessageBoxesAreRecordedAndPrinted) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "one\rtwo", "Quorvendalix", MB_OK), IDOK);
  std::string printed = testing::internal::GetCapturedStderr();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Quorvendalix");
  EXPECT_EQ(boxes[0].text, "one\rtwo");
  EXPECT_EQ(boxes[0].type, MB_OK);
  EXPECT_EQ(printed, "quorvendalix: one; two\n");
}

// Standard error gets every box in the programs' one form, one line each; the box itself
// keeps its text.
TEST_F(HeadlessTest, MessageBoxesArePrintedAsOneLineAfterTheProgramsName) {
  // Line breaks and the indent after them are folded: after a colon or a full stop the next line
  // follows with a space, otherwise with "; ", and a leading break vanishes. "Error" is printed in
  // lower case, while "Notice" stays as given.
  const struct {
    const char* text;
    const char* caption;
    const char* printed;
  } cases[] = {
      {"Cannot find \"Quorvendalix.zlr\"; looked for it at:\n  /opt/a/Quorvendalix.zlr\n  /opt/share/Quorvendalix.zlr",
       "Error", "quorvendalix: error: Cannot find \"Quorvendalix.zlr\"; looked for it at: /opt/a/Quorvendalix.zlr; "
                "/opt/share/Quorvendalix.zlr\n"},
      {"The water effect could not be built.\rline 1: no effect source", "Error",
       "quorvendalix: error: The water effect could not be built. line 1: no effect source\n"},
      {"\r PixelShader 2.0 not supported.\r Demo will be run with lower details.", "Quorvendalix",
       "quorvendalix: PixelShader 2.0 not supported. Demo will be run with lower details.\n"},
      {"plain", "Notice", "quorvendalix: Notice: plain\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    boxes.clear();
    testing::internal::CaptureStderr();
    MessageBoxA(nullptr, c.text, c.caption, MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
  }
}

// With no hook the call must still return at once, and it answers IDOK even for MB_OKCANCEL. A
// null caption counts as "Error" and a null text as empty.
TEST_F(HeadlessTest, MessageBoxWithoutHookInHeadlessRunsOnlyPrints) {
  QvSetMessageBoxHook(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OKCANCEL), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "quorvendalix: error: \n");
}

TEST_F(HeadlessTest, VirtualClockDrivesTimeAndSleep) {
  EXPECT_EQ(timeGetTime(), 100000u);
  Sleep(250);
  EXPECT_EQ(timeGetTime(), 100250u);
  EXPECT_EQ(clock->Sleeps, std::vector<DWORD>{250});
  // 0xFFFFFFF0 plus 0x20 passes 32 bits and leaves 0x10. Elapsed times stay right across the wrap
  // if they are taken as unsigned differences.
  clock->Now = 0xFFFFFFF0u;
  clock->Advance(0x20);
  EXPECT_EQ(timeGetTime(), 0x10u) << "the millisecond clock wraps";
}

// What the clock moves over a real Sleep lies within what the steady clock saw around it,
// however long the machine kept this test waiting.
TEST(RealClock, NeverRunsBackwards) {
  const auto before = std::chrono::steady_clock::now();
  const DWORD first = timeGetTime();
  Sleep(2);
  const DWORD second = timeGetTime();
  const auto around = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  EXPECT_GE(second - first, 2u);
  // The extra 1 covers rounding to whole milliseconds: readings at 10.95 and 13.05 show 10 and 13,
  // a difference of 3, while the 2.1 ms between them are cut to 2.
  EXPECT_LE(second - first, static_cast<DWORD>(around.count()) + 1);
}

// The cursor shows only while one is set and the display counter is not negative. SetCursor
// returns the previous cursor, ShowCursor the new count: 0 to -1, then back to 0.
TEST_F(HeadlessTest, CursorFollowsSetCursorAndTheDisplayCounter) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(wait, nullptr);
  EXPECT_NE(arrow, wait);
  EXPECT_EQ(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(std::uintptr_t{1})), nullptr);

  EXPECT_TRUE(QvCursorShown());
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(QvCurrentCursor(), wait);
  SetCursor(nullptr);
  EXPECT_FALSE(QvCursorShown());
  // The arrow goes back first, so that the next check tests the counter and not the missing
  // cursor.
  SetCursor(arrow);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(QvCursorShown());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(QvCursorShown());
}

TEST_F(WindowTest, ClassCursorIsSetOverTheClientArea) {
  // Clearing the cursor first proves that the arrow comes from the class set up in the fixture.
  SetCursor(nullptr);
  DefWindowProcA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(QvCurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(HeadlessTest, MetricsAndColourDepthComeFromTheDesktop) {
  QvSetHeadlessDesktop(QvDesktop{1920, 1080, 16});
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
  // The address of a local variable serves as a handle that belongs to no window.
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(&screen)), nullptr) << "not a window";
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
}

}  // namespace
