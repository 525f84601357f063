// What the render device tells the program about itself, without a graphics header:
// driver errors it saw (with QV_GL_DEBUG) and the shader programs it built.
#pragma once

#include <cstdint>

// Driver errors reported so far in this process.
uint32_t QvDeviceErrorsSeen();
void QvNoteDeviceError();

// Shader programs built (compiled and linked) so far in this process.
uint32_t QvProgramsBuilt();
void QvNoteProgramBuilt();

// The exit status of a run: result, or 1 when it was 0 but the device saw driver errors
// (then a line saying so goes to stderr).
int QvExitStatusWithDeviceErrors(int result);

// OpenGL objects alive in the calling thread's current context, by kind (all zero without a
// context or on the null device). A reload that frees everything it made leaves the same
// counts behind every time.
struct QvGlObjectCounts {
  uint32_t textures = 0, buffers = 0, framebuffers = 0, renderbuffers = 0, vertexArrays = 0, samplers = 0,
           programs = 0, shaders = 0;
  bool operator==(const QvGlObjectCounts&) const = default;
};
QvGlObjectCounts QvLiveGlObjects();
