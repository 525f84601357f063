// Inner state of the platform window system: classes, windows and the message queue.
// Only the files of this folder include it.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/test_hooks.h"
#include "platform/win32/win32.h"

struct QvDC {
  HWND window = nullptr;
};

struct QvWindow {
  std::string className;
  WNDPROC proc = nullptr;
  UINT classStyle = 0;
  HCURSOR classCursor = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string title;
  RECT rect{};          // whole window, frame included
  RECT clientInset{};   // frame widths: left, top, right, bottom
  INT madeWidth = 0, madeHeight = 0;  // the client area the program asked for (creation, full-screen switch)
  SDL_Window* sdl = nullptr;
  bool visible = false;
  bool needsPaint = false;
  bool destroying = false;
  QvDC dc;
};

struct QvWindowClass {
  WNDCLASSEXA wc{};
  std::string name;
  std::string menuName;
};

struct QvWindowSystem {
  bool headless = false;
  QvDesktop headlessDesktop;
  bool videoStarted = false;

  std::map<std::string, QvWindowClass> classes;
  std::vector<std::unique_ptr<QvWindow>> windows;
  std::map<Uint32, QvWindow*> bySdlId;

  std::deque<MSG> queue;
  bool quitPending = false;
  INT quitCode = 0;

  std::array<BYTE, 256> keyState{};   // as of the last message taken from the queue
  std::array<BYTE, 256> asyncKeys{};  // as of the last event translated
  Uint32 mouseButtons = 0;            // SDL button mask as of the last event translated
  POINT mouse{};                      // last client position of the pointer
};

QvWindowSystem& QvWs();

// The live window behind a handle, or nullptr.
QvWindow* QvFindWindow(HWND window);
// Starts SDL video once; false when it cannot run.
bool QvStartVideo();
// From the start of the video on, errors about a window destroyed from outside are noted
// instead of ending the program (X11); QvTakeLostWindow says once that one was seen.
void QvWatchForLostWindows();
bool QvTakeLostWindow();
// Drops queued messages of a window (it is being destroyed).
void QvDropMessagesOf(HWND window);
// Moves pending SDL events into the queue.
void QvPumpSdlEvents();
// Queues the messages an SDL event means for a window.
void QvTranslateSdlEvent(QvWindow* window, const SDL_Event& event);
// Updates the cursor SDL shows from the cursor state.
void QvApplyCursor();
void QvResetCursorState();
// Applies a key or mouse-button message to a key-state table.
void QvApplyKeyMessage(std::array<BYTE, 256>& keys, const MSG& msg);
