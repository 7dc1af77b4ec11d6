#pragma once

#include <cstdint>

// The tool box's zoom steps: 0 best fit, 1..6 = 25 %, 50 %, 75 %, 100 %, 125 %, 150 %. From best
// fit, the view's current zoom in percent (0 unknown) decides the first step.
namespace DocZoomSteps {

int ZoomIn(int step, int32_t viewPercent);
int ZoomOut(int step, int32_t viewPercent);

} // namespace DocZoomSteps
