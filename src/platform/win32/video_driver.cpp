/*
 * Starts SDL video so that windows can be seen, and words the failure for the user when it cannot.
 * A driver named in the environment is respected; otherwise SDL gets a list of its own drivers
 * without the invisible ones, passed as a hint just for the start.
 */
#include "platform/win32/video_driver.h"

#include <cstdlib>
#include <cstring>

#include "platform/win32/sdl_window_system.h"

namespace {

bool ShowsNothing(const char* driver) {
  for (const char* name : {"offscreen", "dummy", "evdev"})
    if (std::strcmp(driver, name) == 0) return true;
  return false;
}

// Gives DISPLAY=":0", or "DISPLAY unset" when the variable is missing or empty.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? name + std::string("=\"") + value + "\"" : name + std::string(" unset");
}

}  // namespace

std::string QvStartVisibleVideo() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') {
    if (QvStartVideo()) return {};
    return std::string("no window can be shown: SDL_VIDEODRIVER=\"") + asked + "\" could not start (" + SDL_GetError() +
           ")";
  }
  std::string visible;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver == nullptr || ShowsNothing(driver)) continue;
    if (!visible.empty()) visible += ",";
    visible += driver;
  }
  if (visible.empty()) return "no window can be shown: this SDL has no video driver that shows one";
  // SDL tries the drivers of the list in order, as it would its own; the environment
  // variable, unset here, would win over the hint.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, visible.c_str());
  // If the video already runs, this returns true at once and the list has no effect.
  const bool started = QvStartVideo();
  // Copied before the next SDL call, which could replace the error text.
  const std::string why = started ? "" : SDL_GetError();
  // Keeps the list from limiting a later start of the video.
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (started) return {};
  std::string tried = visible;
  for (char& c : tried)
    if (c == ',') c = ' ';
  return "no window can be shown: none of SDL's video drivers (" + tried + ") could reach a display (" +
         Variable("DISPLAY") + ", " + Variable("WAYLAND_DISPLAY") + ": " + why +
         "); SDL_VIDEODRIVER=offscreen plays without a window";
}

std::string QvVideoDriverName() {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver != nullptr ? driver : "";
}
