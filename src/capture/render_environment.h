// The capture shows and plays nothing: where SDL renders and that it plays no sound.
#pragma once

// Before SDL starts. Linux: offscreen (EGL) unless SDL_VIDEODRIVER says otherwise; Windows:
// a hidden window of the system's own video driver. The sound output is always the dummy.
void SetCaptureRenderEnvironment();
