// Switching a window between full screen and a framed window at any time, as a viewer's
// Alt+Enter does. Full screen never changes the display mode: the window covers its
// display in the desktop's own mode.
#pragma once

#include "platform/win32/win32.h"

// fullScreen: a borderless window over the whole display (style WS_POPUP | WS_VISIBLE).
// Otherwise: `windowedStyle` with a client area of clientWidth x clientHeight at the
// screen's top-left corner, where the engine first puts its window. FALSE for an unknown
// window. Headless windows change only their style and rectangle.
BOOL QvSetWindowFullScreen(HWND window, BOOL fullScreen, DWORD windowedStyle, INT clientWidth, INT clientHeight);

// TRUE while the window covers its display.
BOOL QvIsWindowFullScreen(HWND window);
