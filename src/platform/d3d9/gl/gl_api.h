// The OpenGL entry points of the backend. Only files in this folder include it.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
