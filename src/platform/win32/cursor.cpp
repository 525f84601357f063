// The cursor: stock cursors, the current one and the display counter.
#include "platform/win32/sdl_window_system.h"

// Pairs a numeric cursor id with SDL's shape; sdl stays null until the cursor is first applied.
struct QvCursor {
  uintptr_t id;
  SDL_SystemCursor system;
  SDL_Cursor* sdl = nullptr;
};

namespace {

QvCursor cursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},   {32513, SDL_SYSTEM_CURSOR_IBEAM}, {32514, SDL_SYSTEM_CURSOR_WAIT},
    {32515, SDL_SYSTEM_CURSOR_CROSSHAIR}, {32649, SDL_SYSTEM_CURSOR_HAND},
};

HCURSOR current = &cursors[0];
INT displayCount = 0;

}  // namespace

// The name is compared as a number and never read as text. An unknown id gives null, which
// SetCursor takes as no cursor.
HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  auto id = reinterpret_cast<uintptr_t>(name);
  for (QvCursor& cursor : cursors)
    if (cursor.id == id) return &cursor;
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = current;
  current = cursor;
  QvApplyCursor();
  return previous;
}

// Calls add up: after two hides the count is -2, and it takes two shows to reach 0 and bring the
// cursor back.
INT ShowCursor(BOOL show) {
  displayCount += show ? 1 : -1;
  QvApplyCursor();
  return displayCount;
}

bool QvCursorShown() { return displayCount >= 0 && current != nullptr; }
HCURSOR QvCurrentCursor() { return current; }

void QvApplyCursor() {
  // Before video starts only the state changes; a later call applies it.
  if (!QvWs().videoStarted) return;
  if (!QvCursorShown()) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  if (current->sdl == nullptr) current->sdl = SDL_CreateSystemCursor(current->system);
  if (current->sdl) SDL_SetCursor(current->sdl);
  SDL_ShowCursor(SDL_ENABLE);
}

void QvResetCursorState() {
  current = &cursors[0];
  displayCount = 0;
  QvApplyCursor();
}
