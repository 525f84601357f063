// QV_GL_DEBUG=1: a debug context whose driver errors are printed ("GL error: ...") and
// counted, so that a run which saw any ends with a failure status.
#pragma once

#include "platform/d3d9/gl/gl_api.h"

// True when the environment asks for it (QV_GL_DEBUG set to anything but "" or "0").
bool QvGlDebugRequested();
// After the context is made current: installs the message callback (KHR_debug) or, without
// the extension, arms the glGetError checks; prints "GL debug: on (<renderer>)".
void QvGlDebugStart();
// Without KHR_debug: reads every pending error and reports it as raised by call.
// Costs nothing when debugging is off or the callback is installed.
void QvGlCheck(const char* call);

// Checks the framebuffer bound to GL_FRAMEBUFFER; when it is incomplete, says so on stderr
// naming what it was made for, and returns false.
bool QvFramebufferComplete(const char* what);

// After a call that allocates (glTexImage2D, glBufferData, glRenderbufferStorage): reads the
// pending errors and returns true when the driver ran out of memory. Other errors are
// reported as QvGlCheck would.
bool QvGlOutOfMemory(const char* call);
