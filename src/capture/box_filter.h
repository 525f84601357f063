// Shrinks a picture rendered `factor` times larger in each direction back to its size:
// every output pixel is the rounded mean of its factor x factor block, channel by channel.
// A box filter keeps flat areas, overlays and blur exactly as they were and only smooths
// the edges that cross a block.
#pragma once

#include <cstdint>
#include <vector>

// big: (width * factor) x (height * factor) B,G,R,A pixels; out becomes width x height.
// Throws std::invalid_argument when big has the wrong size or factor is below 1.
void BoxFilterDown(const std::vector<uint8_t>& big, int width, int height, int factor, std::vector<uint8_t>& out);
