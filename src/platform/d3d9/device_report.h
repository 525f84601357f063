// What the render device tells the program about itself, without a graphics header:
// driver errors it saw (with QV_GL_DEBUG), the shader programs it built and the work each
// frame handed the driver.
#pragma once

#include <cstdint>
#include <string>

// Driver errors reported so far in this process.
uint32_t QvDeviceErrorsSeen();
void QvNoteDeviceError();

// Why the last CreateDevice failed, in the viewer's words (the version of OpenGL asked for and
// what the driver said or gave); empty when the backend gave no reason. Taking it clears it.
std::string QvTakeDeviceCreateFailure();
void QvNoteDeviceCreateFailure(const std::string& reason);

// Memory the device could not get: said at once on stderr as
//   render device: out of memory: 8.0 MiB (8388608 bytes) asked for <what>
// and counted; the call then fails as Direct3D's do (E_OUTOFMEMORY), and a run that saw any
// ends with status 1 (QvExitStatusWithDeviceErrors).
void QvReportOutOfMemory(const std::string& what, uint64_t bytes);
uint32_t QvOutOfMemorySeen();
// "8.0 MiB (8388608 bytes)": a size for people, with the exact figure.
std::string QvMemorySizeText(uint64_t bytes);

// Shader programs built (compiled and linked) so far in this process.
uint32_t QvProgramsBuilt();
void QvNoteProgramBuilt();

// The exit status of a run: result, or 1 when it was 0 but the device saw driver errors or
// ran out of memory (then a line saying so goes to stderr).
int QvExitStatusWithDeviceErrors(int result);

// OpenGL objects alive in the calling thread's current context, by kind (all zero without a
// context or on the null device). A reload that frees everything it made leaves the same
// counts behind every time.
struct QvGlObjectCounts {
  uint32_t textures = 0, buffers = 0, framebuffers = 0, renderbuffers = 0, vertexArrays = 0, samplers = 0, programs = 0,
           shaders = 0;
  bool operator==(const QvGlObjectCounts&) const = default;
};
QvGlObjectCounts QvLiveGlObjects();

// The work a frame handed the driver, counted by the OpenGL device as its draws go out (plain
// integers) and taken at each Present. Each count is of calls that reached the driver, not of
// Direct3D calls: a state set again to the value it has sends nothing. A change that makes a
// frame do twice the work shows here whatever the machine's speed.
struct QvDeviceCounts {
  uint32_t programSwitches = 0;  // another shader program made current
  uint32_t textureBinds = 0;     // a texture bound to a unit
  uint32_t bufferBinds = 0;      // a vertex array, vertex buffer or index buffer bound
  uint32_t targetBinds = 0;      // a render target (framebuffer) bound for drawing
  uint32_t uniformUploads = 0;   // one uniform value or array sent to a program
  uint32_t stateSends = 0;       // one raster state call, or one sampler's parameters
  uint32_t draws = 0;            // draw calls
  bool operator==(const QvDeviceCounts&) const = default;
};
// The counts of the last frame that reached Present: all zero before the first, and after a
// Present of the null device, which hands nothing to a driver.
QvDeviceCounts QvLastFrameDeviceCounts();
void QvNoteFrameDeviceCounts(const QvDeviceCounts& counts);
