// The load and unload sequences around the engine's loop.
#pragma once

// Builds everything the scenes need while the archive is open, sets the projection,
// starts the music and resets the demo clock so that demo time 0 falls on its start.
void LoadDemo();
// Frees the scenes' objects and the shared resources; safe after an incomplete load.
void UnloadDemo();
