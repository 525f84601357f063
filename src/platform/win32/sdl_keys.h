// Virtual-key codes for SDL keys.
#pragma once

#include <SDL2/SDL.h>

#include "platform/win32/win32.h"

// The Windows virtual key for an SDL key (0 when there is none). Left and right Shift,
// Ctrl and Alt give the generic VK_SHIFT, VK_CONTROL and VK_MENU, as key messages carry;
// keypad digits follow Num Lock (VK_NUMPAD8 with it, VK_UP without).
BYTE QvVirtualKeyOf(const SDL_Keysym& key);

// The left/right variant of a modifier key (VK_LSHIFT ...), or 0.
BYTE QvSidedVirtualKeyOf(const SDL_Keysym& key);
