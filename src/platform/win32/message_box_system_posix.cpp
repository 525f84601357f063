#include "platform/win32/message_box_system.h"

// X11, Wayland and the web: SDL's box is the one there is.
int QvShowSystemMessageBox(SDL_Window*, const std::string&, const std::string&, unsigned) { return 0; }
