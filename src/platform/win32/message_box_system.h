// The system's own message box, where the system has one that SDL's does not match.
#pragma once

#include <string>

struct SDL_Window;

// Shows text (lines separated by '\n') with caption and the buttons and icon of type, over
// owner when given (type and the result use Windows' values: MB_OK, IDOK, ...); returns
// the button pressed, or 0 when the system has no box of its own
// (then SDL shows one).
int QvShowSystemMessageBox(SDL_Window* owner, const std::string& caption, const std::string& text, unsigned type);
