// The OpenGL 3.3 core implementation of the render device interface.
#pragma once

#include "platform/d3d9/device.h"

// Makes the Direct3D object of the OpenGL backend (one reference held by the caller).
IDirect3D9* QvCreateGLDirect3D();

// The swap interval the device's context runs with, as the driver reports it: 0 presents at
// once, 1 waits for the vertical retrace.
int QvGlSwapInterval(IDirect3DDevice9* device);
