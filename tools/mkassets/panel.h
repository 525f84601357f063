// Wrapper panels are designed lying down (lettering along the bar's length, read left to
// right) and stored standing up, the way the panel's texture runs along the model.
#pragma once

#include <functional>

#include <cairo.h>

#include "image.h"

namespace art {

// Draws design(cr) on a length x across landscape area into a texW x texH portrait texture:
// the design's left end lands at the texture's bottom, its top edge at the texture's left.
// The scale differs per axis so that the design keeps its proportions on the model.
Image DrawPanel(int texW, int texH, double length, double across,
                const std::function<void(cairo_t*)>& design);

// The plain case: design(cr) on a width x height area stretched over the whole texture.
Image DrawStretched(int texW, int texH, double width, double height,
                    const std::function<void(cairo_t*)>& design);

}  // namespace art
