// Window classes, windows, metrics and device contexts.
#include <algorithm>
#include <cstring>

#include "platform/win32/sdl_window.h"
#include "platform/win32/sdl_window_system.h"

namespace {

// Frame sizes the platform reports; the system window itself shows only the client area.
constexpr INT BorderWidth = 1;
constexpr INT DialogFrameWidth = 3;
constexpr INT ThickFrameWidth = 4;
constexpr INT CaptionHeight = 19;

// The frame widths for a style. The thickest frame is tested first because styles overlap:
// WS_CAPTION consists of the WS_BORDER and WS_DLGFRAME bits, so a caption needs both of them set.
// WS_OVERLAPPEDWINDOW gives side 4 and top 4 + 19 = 23.
RECT FrameInsets(DWORD style) {
  INT side = 0;
  if (style & WS_THICKFRAME) side = ThickFrameWidth;
  else if (style & WS_DLGFRAME) side = DialogFrameWidth;
  else if (style & WS_BORDER) side = BorderWidth;
  INT top = side + ((style & WS_CAPTION) == WS_CAPTION ? CaptionHeight : 0);
  return RECT{side, top, side, side};
}

// Stands for the whole screen: its window stays nullptr, and GetDC(nullptr) hands it out.
QvDC screenDC;

// Starts the video if need be. The 640x480x32 set first remains the answer when the video or the
// display mode is not available.
QvDesktop RealDesktop() {
  QvDesktop desktop{640, 480, 32};
  SDL_DisplayMode mode;
  if (QvStartVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    desktop.width = mode.w;
    desktop.height = mode.h;
    // Counts the bytes a pixel occupies, not its colour bits, so a format with 24 colour bits
    // stored in 4 bytes reports 32.
    desktop.bitsPerPixel = SDL_BYTESPERPIXEL(mode.format) * 8;
  }
  return desktop;
}

QvDesktop Desktop() { return QvWs().headless ? QvWs().headlessDesktop : RealDesktop(); }

// Opens an SDL window of the client size only, since the frame widths exist just in the reported
// numbers. The size is at least 1x1 even when the frame is larger than the requested window.
SDL_Window* MakeSdlWindow(QvWindow& window) {
  if (!QvStartVideo()) return nullptr;
  INT width =
      std::max<INT>(1, window.rect.right - window.rect.left - window.clientInset.left - window.clientInset.right);
  INT height =
      std::max<INT>(1, window.rect.bottom - window.rect.top - window.clientInset.top - window.clientInset.bottom);
  // High-density screens: the drawable gets every pixel; sizes stay in points.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= window.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if ((window.style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
  if (window.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  // The SDL position is that of the client area, so the insets move it in from the corner of the
  // whole window.
  int x = window.rect.left + window.clientInset.left;
  int y = window.rect.top + window.clientInset.top;
  return SDL_CreateWindow(window.title.c_str(), x, y, width, height, flags);
}

}  // namespace

QvWindowSystem& QvWs() {
  static QvWindowSystem system;
  return system;
}

// Compares addresses without following the handle, so a handle whose window is already gone can be
// passed and gives nullptr.
QvWindow* QvFindWindow(HWND window) {
  if (window == nullptr) return nullptr;
  for (const auto& w : QvWs().windows)
    if (w.get() == window) return w.get();
  return nullptr;
}

bool QvStartVideo() {
  QvWindowSystem& ws = QvWs();
  if (ws.videoStarted) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Set only after success, so a failed start is tried again at the next call.
  ws.videoStarted = true;
  QvWatchForLostWindows();
  return true;
}

bool QvMadeClientSize(HWND handle, int* width, int* height) {
  const QvWindow* window = QvFindWindow(handle);
  if (window == nullptr) return false;
  *width = window->madeWidth;
  *height = window->madeHeight;
  return true;
}

SDL_Window* QvSdlWindowOf(HWND window) {
  QvWindow* w = QvFindWindow(window);
  return w ? w->sdl : nullptr;
}

HWND QvWindowOfSdl(SDL_Window* window) {
  // Headless windows have a null sdl member; without this test nullptr would match the first of
  // them.
  if (window == nullptr) return nullptr;
  for (const auto& w : QvWs().windows)
    if (w->sdl == window) return w.get();
  return nullptr;
}

void QvSetHeadlessWindows(bool headless) { QvWs().headless = headless; }
bool QvHeadlessWindows() { return QvWs().headless; }
void QvSetHeadlessDesktop(const QvDesktop& desktop) { QvWs().headlessDesktop = desktop; }

// Closes the SDL windows first, because a QvWindow does not do so when it is freed. No WM_DESTROY
// is sent. The headless switch, the headless desktop and the started video stay as they are.
void QvResetWindowSystem() {
  QvWindowSystem& ws = QvWs();
  for (auto& w : ws.windows)
    if (w->sdl) SDL_DestroyWindow(w->sdl);
  ws.windows.clear();
  ws.bySdlId.clear();
  ws.classes.clear();
  ws.queue.clear();
  ws.quitPending = false;
  ws.quitCode = 0;
  ws.keyState.fill(0);
  ws.asyncKeys.fill(0);
  ws.mouseButtons = 0;
  ws.mouse = {};
  QvResetCursorState();
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr)
    return 0;
  QvWindowSystem& ws = QvWs();
  std::string name = wc->lpszClassName;
  if (ws.classes.count(name)) return 0;
  // The map entry owns copies of the class and menu names, and the pointers in wc are turned to
  // those copies, so the caller's strings may go away afterwards. Map entries do not move when
  // others are added, which keeps the pointers valid.
  QvWindowClass& cls = ws.classes[name];
  cls.wc = *wc;
  cls.name = name;
  cls.wc.lpszClassName = cls.name.c_str();
  if (wc->lpszMenuName) cls.menuName = wc->lpszMenuName;
  cls.wc.lpszMenuName = wc->lpszMenuName ? cls.menuName.c_str() : nullptr;
  return static_cast<ATOM>(0xC000 + ws.classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  if (className == nullptr) return FALSE;
  return QvWs().classes.erase(className) ? TRUE : FALSE;
}

HINSTANCE GetModuleHandleA(LPCSTR moduleName) {
  // Only the address matters, as a non-null handle that stays the same for the whole run.
  static int module;
  return moduleName == nullptr ? reinterpret_cast<HINSTANCE>(&module) : nullptr;
}

HGDIOBJ GetStockObject(INT object) {
  static int stock[20];
  return (object >= 0 && object < 20) ? &stock[object] : nullptr;
}

// Fills in the window from its class, opens the SDL window unless headless, lists it and then
// sends WM_CREATE. Parent, menu, instance and the creation parameter are ignored, and WM_CREATE
// carries 0 in both parameters.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, INT x, INT y, INT width,
                     INT height, HWND, HMENU, HINSTANCE, void*) {
  QvWindowSystem& ws = QvWs();
  if (className == nullptr) return nullptr;
  auto cls = ws.classes.find(className);
  if (cls == ws.classes.end()) return nullptr;

  auto window = std::make_unique<QvWindow>();
  window->className = className;
  window->proc = cls->second.wc.lpfnWndProc;
  window->classStyle = cls->second.wc.style;
  window->classCursor = cls->second.wc.hCursor;
  window->style = style;
  window->exStyle = exStyle;
  window->title = windowName ? windowName : "";
  // A default x also replaces y, and below a default width also replaces height, whatever was
  // passed for them.
  if (x == CW_USEDEFAULT) {
    x = 0;
    y = 0;
  }
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  window->rect = RECT{x, y, x + width, y + height};
  window->clientInset = FrameInsets(style);
  // The requested size less the frame: 640x480 with WS_OVERLAPPEDWINDOW makes 632x453. It is
  // stored separately because the SDL window may be resized later.
  window->madeWidth = std::max<INT>(1, width - window->clientInset.left - window->clientInset.right);
  window->madeHeight = std::max<INT>(1, height - window->clientInset.top - window->clientInset.bottom);
  window->visible = (style & WS_VISIBLE) != 0;
  window->needsPaint = window->visible;
  window->dc.window = window.get();

  if (!ws.headless) {
    window->sdl = MakeSdlWindow(*window);
    if (window->sdl == nullptr) return nullptr;
    ws.bySdlId[SDL_GetWindowID(window->sdl)] = window.get();
  }
  // The raw pointer is taken first because the move below empties the unique_ptr.
  HWND handle = window.get();
  // The window has to be listed before WM_CREATE: QvFindWindow sees only listed windows, and a
  // handler may already call GetClientRect or ShowWindow with the handle.
  ws.windows.push_back(std::move(window));
  if (SendMessageA(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  return handle;
}

BOOL DestroyWindow(HWND handle) {
  QvWindow* window = QvFindWindow(handle);
  if (window == nullptr || window->destroying) return FALSE;
  // The handler of WM_DESTROY may call DestroyWindow again; the flag makes that call return FALSE
  // instead of recursing.
  window->destroying = true;
  SendMessageA(handle, WM_DESTROY, 0, 0);
  // Comes after WM_DESTROY so that messages its handler queued for this window go as well.
  QvDropMessagesOf(handle);
  QvWindowSystem& ws = QvWs();
  if (window->sdl) {
    // The id must be read while the SDL window still exists.
    ws.bySdlId.erase(SDL_GetWindowID(window->sdl));
    SDL_DestroyWindow(window->sdl);
  }
  // Frees the QvWindow; from here on neither the handle nor the local pointer may be followed.
  std::erase_if(ws.windows, [&](const auto& w) { return w.get() == window; });
  return TRUE;
}

BOOL IsWindow(HWND window) { return QvFindWindow(window) ? TRUE : FALSE; }

// Returns whether the window was visible before, not whether the command worked; an unknown handle
// gives FALSE too.
BOOL ShowWindow(HWND handle, INT command) {
  QvWindow* window = QvFindWindow(handle);
  if (window == nullptr) return FALSE;
  BOOL wasVisible = window->visible ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE:
      window->visible = false;
      if (window->sdl) SDL_HideWindow(window->sdl);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      // A minimised window still counts as visible.
      window->visible = true;
      if (window->sdl) SDL_MinimizeWindow(window->sdl);
      break;
    case SW_SHOWMAXIMIZED:
      window->visible = true;
      if (window->sdl) SDL_MaximizeWindow(window->sdl);
      break;
    case SW_RESTORE:
      window->visible = true;
      if (window->sdl) SDL_RestoreWindow(window->sdl);
      break;
    default:
      window->visible = true;
      if (window->sdl) SDL_ShowWindow(window->sdl);
      break;
  }
  // Only the change from hidden to visible asks for a repaint.
  if (window->visible && !wasVisible) window->needsPaint = true;
  return wasVisible;
}

BOOL UpdateWindow(HWND handle) {
  QvWindow* window = QvFindWindow(handle);
  if (window == nullptr) return FALSE;
  // The flag is not cleared here; that is left to the handling of WM_PAINT.
  if (window->needsPaint) SendMessageA(handle, WM_PAINT, 0, 0);
  return TRUE;
}

// Marks the whole window for repainting; the rectangle and the erase flag are ignored.
BOOL InvalidateRect(HWND handle, const RECT*, BOOL) {
  QvWindow* window = QvFindWindow(handle);
  if (window == nullptr) return FALSE;
  window->needsPaint = true;
  return TRUE;
}

// Uses the same insets that CreateWindowExA subtracts, so the two cancel out. A 640x480 client
// area with WS_OVERLAPPEDWINDOW becomes -4, -23, 644, 484, which is 648x507, and creation gets
// back to 640x480.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
  if (rect == nullptr) return FALSE;
  RECT inset = FrameInsets(style);
  rect->left -= inset.left;
  rect->top -= inset.top;
  rect->right += inset.right;
  rect->bottom += inset.bottom;
  return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
  QvWindow* window = QvFindWindow(handle);
  if (window == nullptr || rect == nullptr) return FALSE;
  int width = window->rect.right - window->rect.left - window->clientInset.left - window->clientInset.right;
  int height = window->rect.bottom - window->rect.top - window->clientInset.top - window->clientInset.bottom;
  // The live SDL size replaces the computed one; headless windows keep the size from their
  // rectangle.
  if (window->sdl) SDL_GetWindowSize(window->sdl, &width, &height);
  *rect = RECT{0, 0, std::max(0, width), std::max(0, height)};
  return TRUE;
}

INT GetSystemMetrics(INT index) {
  switch (index) {
    case SM_CXSCREEN: return Desktop().width;
    case SM_CYSCREEN: return Desktop().height;
    case SM_CYCAPTION: return CaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return BorderWidth;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return DialogFrameWidth;
    case SM_CXFRAME:
    case SM_CYFRAME: return ThickFrameWidth;
    default: return 0;
  }
}

// The device context is part of the QvWindow, so it is valid as long as the window and ReleaseDC
// has nothing to free.
HDC GetDC(HWND handle) {
  if (handle == nullptr) return &screenDC;
  QvWindow* window = QvFindWindow(handle);
  return window ? &window->dc : nullptr;
}

INT ReleaseDC(HWND, HDC dc) { return dc ? 1 : 0; }

INT GetDeviceCaps(HDC dc, INT index) {
  if (dc == nullptr) return 0;
  // The depth is that of the desktop, whichever window the device context belongs to.
  if (index == BITSPIXEL) return Desktop().bitsPerPixel;
  return 0;
}
