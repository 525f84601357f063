// Shader programs built while the demo loads, from the list the build recorded, so that
// playback builds none (see platform/d3d9/program_warm_up.h).
#pragma once

#include "platform/d3d9/device.h"

// The list's file name, next to the archive.
inline constexpr const char* ProgramListFile = "Quorvendalix.programs";

// Reads the list from file and has the device build its programs. A device without the
// extension, a missing or foreign list: nothing happens (the programs are then built when
// first drawn). Returns the number of programs built.
unsigned WarmUpPrograms(IDirect3DDevice9* device, const char* file = ProgramListFile);
