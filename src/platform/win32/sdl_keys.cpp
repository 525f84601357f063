/*
 * Turns SDL key symbols into one-byte Windows virtual keys. The general lookup goes through three
 * stages and stops at the first match: the layout's own symbol for letters and digits, then the
 * keypad table, whose answer depends on Num Lock, then the physical scancode for the rest. A
 * second, separate lookup looks only at the scancode and keeps left and right modifiers apart,
 * which the general one merges. No state is kept between calls, and 0 stands for "no key"
 * throughout.
 */
#include "platform/win32/sdl_keys.h"

namespace {

// Searches the table in order and picks the column by Num Lock: KP_7 gives VK_NUMPAD7 with it and
// VK_HOME without. The keypad's operators and Enter do not depend on Num Lock, so they are left to
// ScancodeKey.
BYTE KeypadKey(SDL_Scancode code, bool numLock) {
  struct Pad {
    SDL_Scancode code;
    BYTE withNumLock;
    BYTE withoutNumLock;
  };
  static constexpr Pad pads[] = {
      {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT}, {SDL_SCANCODE_KP_1, VK_NUMPAD1, VK_END},
      {SDL_SCANCODE_KP_2, VK_NUMPAD2, VK_DOWN},   {SDL_SCANCODE_KP_3, VK_NUMPAD3, VK_NEXT},
      {SDL_SCANCODE_KP_4, VK_NUMPAD4, VK_LEFT},   {SDL_SCANCODE_KP_5, VK_NUMPAD5, VK_CLEAR},
      {SDL_SCANCODE_KP_6, VK_NUMPAD6, VK_RIGHT},  {SDL_SCANCODE_KP_7, VK_NUMPAD7, VK_HOME},
      {SDL_SCANCODE_KP_8, VK_NUMPAD8, VK_UP},     {SDL_SCANCODE_KP_9, VK_NUMPAD9, VK_PRIOR},
      {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
  };
  for (const Pad& pad : pads)
    if (pad.code == code) return numLock ? pad.withNumLock : pad.withoutNumLock;
  // 0 is no virtual key, so QvVirtualKeyOf can test the result as a condition and go on to
  // ScancodeKey.
  return 0;
}

BYTE ScancodeKey(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    // Both Enter keys give the same code, so a receiver cannot tell them apart by it.
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    default: break;
  }
  // The scancodes F1 to F12 are consecutive, as are the virtual keys: F5 is 0x70 + 4 = 0x74.
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return static_cast<BYTE>(VK_F1 + (code - SDL_SCANCODE_F1));
  // SDL numbers F13 to F24 in a second run that does not follow F12 directly, hence the separate
  // range. F13 becomes 0x70 + 12 + 0 = 0x7C.
  if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24)
    return static_cast<BYTE>(VK_F1 + 12 + (code - SDL_SCANCODE_F13));
  return 0;
}

}  // namespace

BYTE QvVirtualKeyOf(const SDL_Keysym& key) {
  // Letters and digits follow the keyboard layout, like Windows virtual keys do.
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<BYTE>('A' + (key.sym - SDLK_a));
  if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return static_cast<BYTE>('0' + (key.sym - SDLK_0));
  // Keypad digits have SDL symbols of their own, outside the '0' to '9' range above, so they get
  // this far.
  if (BYTE pad = KeypadKey(key.scancode, (key.mod & KMOD_NUM) != 0)) return pad;
  return ScancodeKey(key.scancode);
}

BYTE QvSidedVirtualKeyOf(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    default: return 0;
  }
}
