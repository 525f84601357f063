// The unit shapes the builders scale: one grid cell (two triangles) and a box (six faces
// of two triangles). Every triangle runs clockwise seen from the side its normal faces.
#pragma once

#include "models/vertex.h"

extern const TzelVertex kQuadTemplate[6];
extern const TzelVertex kBoxTemplate[36];
