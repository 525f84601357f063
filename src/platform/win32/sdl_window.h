// The SDL side of a platform window, for the render device backends.
#pragma once

#include <SDL2/SDL.h>

#include "platform/win32/types.h"

// The SDL window behind a platform window (made with SDL_WINDOW_OPENGL), or nullptr for
// a headless window or an invalid handle.
SDL_Window* QvSdlWindowOf(HWND window);

// The client area the program gave the window (at creation or by a full-screen switch), not
// what it has become since: a windowed device without a size takes it for its back buffer.
// In a browser the page, not the program, sizes the canvas, and the canvas already has the
// page's size when the device is made; the picture keeps the size chosen and Present scales
// it. False for an invalid handle.
bool QvMadeClientSize(HWND window, int* width, int* height);

// The platform window an SDL window belongs to, or nullptr.
HWND QvWindowOfSdl(SDL_Window* window);

// Translates an SDL event for the window exactly as a real one would be translated and
// queues the resulting messages. The event's window id is ignored. For tests.
void QvInjectSdlEvent(HWND window, const SDL_Event& event);
