// The load and unload sequences around the engine's loop.
#pragma once

#include "engine/settings.h"

// Builds everything the scenes need while the archive is open, sets the projection,
// starts the music and resets the demo clock so that demo time 0 falls on its start. The
// data files are looked for as settings.DataDir says.
void LoadDemo(const QvSettings& settings);
// Frees the scenes' objects and the shared resources; safe after an incomplete load.
void UnloadDemo();
