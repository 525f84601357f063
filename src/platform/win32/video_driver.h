// Which of SDL's video drivers shows the demo's windows.
#pragma once

#include <string>

// Starts the video for windows a viewer is to see, and keeps it started. Unless
// SDL_VIDEODRIVER names drivers, those that show nothing (offscreen, dummy) are left out of
// SDL's choice: when no display can be reached, SDL would otherwise fall through to them and
// the demo would play unseen. Empty when the video started, else why it did not.
std::string QvStartVisibleVideo();

// The video driver SDL runs with ("x11", "wayland", "offscreen" ...); empty before it started.
std::string QvVideoDriverName();
