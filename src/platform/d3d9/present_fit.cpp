#include "platform/d3d9/present_fit.h"

#include <cstdint>

QvPresentRect QvFitPresentRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return {};
  // Compare the two aspects in integers: target wider than the source means bars at the sides.
  const int64_t wide = int64_t{targetWidth} * sourceHeight, tall = int64_t{targetHeight} * sourceWidth;
  QvPresentRect r;
  if (wide > tall) {
    r.height = targetHeight;
    r.width = static_cast<int>((int64_t{targetHeight} * sourceWidth + sourceHeight / 2) / sourceHeight);
  } else {
    r.width = targetWidth;
    r.height = static_cast<int>((int64_t{targetWidth} * sourceHeight + sourceWidth / 2) / sourceWidth);
  }
  r.x = (targetWidth - r.width) / 2;
  r.y = (targetHeight - r.height) / 2;
  return r;
}
