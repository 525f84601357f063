// Where a back buffer lands in a window or screen of another size: the largest rectangle
// of the back buffer's proportions that fits, centred, with black bars on the two sides
// (pillar box) or above and below (letter box) that it leaves free.
#pragma once

struct QvPresentRect {
  int x = 0, y = 0, width = 0, height = 0;  // in target pixels, y from the top
};

// An empty rectangle when either size is not positive.
QvPresentRect QvFitPresentRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
