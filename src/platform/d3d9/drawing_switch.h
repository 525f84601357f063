// A process-wide switch that lets the render device run every call of a frame except the
// drawing itself: draws, clears and the copy to the window are dropped, while states,
// resources and uploads are kept as usual. The capture uses it for the frames before a
// segment, whose pictures nobody sees but whose scene state must be reached.
#pragma once

void QvSetDrawingSkipped(bool skipped);
bool QvDrawingSkipped();
