// The wrapped bar model: the first scene builds one for the water, the second a half-size
// one that the stream scenes and the third scene draw.
#pragma once

class TdroObjectSet;

namespace scene {

// Six one-cell panels around the origin, `width` wide, `length` long and `thickness`
// thick, each with its wrapper texture, the front panel first (it carries the design);
// the set lies flat, turned by 90 degrees in pitch and yaw, at y = -1.
TdroObjectSet* BuildWrappedBar(float width, float length, float thickness);

}  // namespace scene
