// The OpenGL 3.3 core implementation of the render device interface.
#pragma once

#include "platform/d3d9/device.h"

// Makes the Direct3D object of the OpenGL backend (one reference held by the caller).
IDirect3D9* QvCreateGLDirect3D();

// The swap interval the device's context runs with, as the driver reports it: 0 presents at
// once, 1 waits for the vertical retrace.
int QvGlSwapInterval(IDirect3DDevice9* device);

// For tests: the device's context is replaced by an empty one, as a browser loses a page's
// WebGL context; the device then reports itself lost until the context is given back.
bool QvGlLoseContextForTest(IDirect3DDevice9* device);
void QvGlRestoreContextForTest(IDirect3DDevice9* device);
