#pragma once
// The 16:9 picture inside a window of any shape: the largest design-aspect rectangle that fits,
// centred, with bars on the other sides; and the mapping of window points into design pixels.
// Window coordinates have the origin at the top-left, y down (as the platform reports them);
// design coordinates are those of Input: 1280x720 pixels, origin bottom-left, y up.
#include "engine/core/math.h"

namespace engine {

struct PictureRect {
  float x = 0, y = 0, width = 0, height = 0;  // window units, top-left origin
};

// The picture's place in a window of `windowSize` for a design of `designSize`.
PictureRect letterbox(Vec2 windowSize, Vec2 designSize = {1280, 720});
// A window point in design pixels (bottom-left origin). Points on the bars map outside 0..design;
// with `clampToPicture` they are pulled onto the picture's edge.
Vec2 windowToDesign(Vec2 windowPoint, Vec2 windowSize, Vec2 designSize = {1280, 720}, bool clampToPicture = true);

}  // namespace engine
