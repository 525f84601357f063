/*
 * Exercises the message queue and the life of a window: posting, peeking, filtering, dispatching,
 * creating, destroying and the default handling. Posted messages come first, then quit, then
 * paint. The fixture's window is created visible, so a paint is already pending when a test
 * begins, and tests that need a quiet queue must validate the window first.
 */
#include "win32_fixture.h"

namespace {

// Quit is posted between the two user messages yet arrives after both, because it waits until no
// posted message is left.
TEST_F(WindowTest, PostedMessagesComeBackInOrderThenQuitThenPaint) {
  PostMessageA(window, WM_USER + 1, 1, 0);
  PostQuitMessage(7);
  PostMessageA(window, WM_USER + 2, 2, 0);
  MSG msg;
  // PM_NOREMOVE leaves the message in place, so the GetMessageA below returns the same one again.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER + 1u);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER + 2u);
  // A return of 0 means WM_QUIT and ends a message loop; the exit code given to PostQuitMessage
  // arrives in wParam.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  // The new visible window still waits for its first paint.
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_PAINT);
  EXPECT_EQ(msg.hwnd, window);
}

// A paint is a state of the window rather than a queue entry, so PM_REMOVE cannot take it away. It
// ends when the window is validated and returns with InvalidateRect.
TEST_F(WindowTest, PaintStaysPendingUntilTheWindowIsValidated) {
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  ASSERT_EQ(msg.message, WM_PAINT);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  DispatchMessageA(&msg);  // the default handling validates
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  InvalidateRect(window, nullptr, FALSE);
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The first message belongs to no window. Filtering by window passes over it although it was
// posted earlier; a null window filter with the WM_USER range then finds it.
TEST_F(WindowTest, FiltersByWindowAndRange) {
  PostMessageA(nullptr, WM_USER, 0, 0);
  PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, window, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
}

TEST_F(WindowTest, GetMessageFailsInsteadOfWaitingForever) {
  MSG msg;
  SendMessageA(window, WM_PAINT, 0, 0);  // painted: nothing waits any more
  // Headless: no system window can bring a message, so waiting would never end.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
  // A null record and a handle that is no window give -1 as well. Since -1 is not zero, a loop
  // that tests only for zero would not stop on it.
  EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(&msg), 0, 0), -1);
}

// SetUp has already recorded the creation. The log is cleared so that WM_DESTROY must be the only
// entry: the posted WM_USER is dropped with its window and never reaches Proc.
TEST_F(WindowTest, CreateSendsCreateAndDestroyDropsQueuedMessages) {
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front().message, WM_CREATE);
  PostMessageA(window, WM_USER, 0, 0);
  received.clear();
  EXPECT_TRUE(DestroyWindow(window));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, WM_DESTROY);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(Drain().empty());
  EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(window));
}

// Calls the default handling directly, so nothing has to be queued or dispatched. Bit 29 of lParam
// is the Alt flag that tells the two F4 presses apart.
TEST_F(WindowTest, DefaultHandlingClosesOnCloseAndAltF4) {
  DefWindowProcA(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));

  HWND second = CreateWindowExA(0, "test", "t", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(IsWindow(second));
  DefWindowProcA(second, WM_SYSKEYDOWN, VK_F4, 0);  // F4 without Alt does nothing
  EXPECT_TRUE(IsWindow(second));
  DefWindowProcA(second, WM_SYSKEYDOWN, VK_F4, LPARAM{1} << 29);
  EXPECT_FALSE(IsWindow(second));
}

// AdjustWindowRectEx grows the rectangle outwards, and its left and top may become negative, so
// the window size is taken as right minus left and bottom minus top. WS_POPUP has no frame and
// stays 800 by 600.
TEST_F(WindowTest, ClientAreaIsWhatTheAdjustedRectangleAskedFor) {
  for (DWORD style : {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_POPUP, WS_CAPTION, WS_BORDER}) {
    RECT rect{0, 0, 800, 600};
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    HWND w = CreateWindowExA(0, "test", "t", style, 0, 0, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                             nullptr, nullptr, nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(client.right, 800) << std::hex << style;
    EXPECT_EQ(client.bottom, 600) << std::hex << style;
    DestroyWindow(w);
  }
}

TEST_F(WindowTest, UnknownClassOrBadClassMakesNoWindow) {
  EXPECT_EQ(CreateWindowExA(0, "nope", "t", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindowExA(0, nullptr, "t", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = 48;  // the size of the record on 32-bit Windows is not ours
  wc.lpfnWndProc = &Proc;
  wc.lpszClassName = "wrong";
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  // The size is now right, so the name already taken by SetUp is the only reason left to refuse
  // the class.
  wc.cbSize = sizeof wc;
  wc.lpszClassName = "test";  // already registered
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  EXPECT_EQ(RegisterClassExA(nullptr), 0);
}

// The character is posted, not sent, so Drain finds it. A letter adds nothing here: its WM_CHAR
// comes from SDL's text event, and translating it too would give the character twice.
TEST_F(WindowTest, TranslateAddsControlCharactersForTheirKeys) {
  const std::pair<BYTE, WPARAM> cases[] = {{VK_ESCAPE, 27}, {VK_RETURN, 13}, {VK_BACK, 8}, {VK_TAB, 9}};
  for (auto [key, character] : cases) {
    MSG down{window, WM_KEYDOWN, key, 1, 0, {}};
    EXPECT_TRUE(TranslateMessage(&down));
    std::vector<MSG> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_CHAR);
    EXPECT_EQ(messages[0].wParam, character);
  }
  MSG letter{window, WM_KEYDOWN, 'A', 1, 0, {}};
  EXPECT_FALSE(TranslateMessage(&letter));
  EXPECT_TRUE(Drain().empty());
}

}  // namespace
