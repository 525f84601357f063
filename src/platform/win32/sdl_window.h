// The SDL side of a platform window, for the render device backends.
#pragma once

#include <SDL2/SDL.h>

#include "platform/win32/types.h"

// The SDL window behind a platform window (made with SDL_WINDOW_OPENGL), or nullptr for
// a headless window or an invalid handle.
SDL_Window* QvSdlWindowOf(HWND window);

// The platform window an SDL window belongs to, or nullptr.
HWND QvWindowOfSdl(SDL_Window* window);

// Translates an SDL event for the window exactly as a real one would be translated and
// queues the resulting messages. The event's window id is ignored. For tests.
void QvInjectSdlEvent(HWND window, const SDL_Event& event);
