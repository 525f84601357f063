// The party loop (--loop): when the demo ends by itself it is played again from its first
// frame, with a full unload and load in between, until the viewer presses Escape.
#pragma once

// Puts the scenes' sequencing state and every scene's own timers back to where the program
// starts, and frees the music player, so that the next load plays the demo as the first did.
void ResetDemoForReplay();

// One line on standard error (the entry writes it with QV_TIMING set) with the loop's number, the process's
// peak memory, the peak of this loop alone (its unload, load and play; the first loop's is
// the process's), the resident memory (from /proc/self/status) and the heap in use.
void ReportLoopMemory(int loop);

// One line between two runs (with QV_TIMING set) with the resident memory, the heap in use
// and the OpenGL objects alive, after the unload ("unloaded") and after the load ("loaded").
void ReportReloadMemory(const char* stage);
