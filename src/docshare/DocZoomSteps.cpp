#include "docshare/DocZoomSteps.h"

#include <algorithm>

namespace DocZoomSteps {

// A step outside 1..6 falls through to the percent tests: 110 is below 125 but at least 100, so it
// gives step 5 (125 %).
int ZoomIn(int step, int32_t percent)
{
    if (step >= 1 && step <= 6)
        return std::min(step + 1, 6);
    if (percent >= 125)
        return 6;
    if (percent >= 100)
        return 5;
    if (percent >= 75)
        return 4;
    if (percent >= 50)
        return 3;
    if (percent >= 25)
        return 2;
    if (percent < 1)
        return 4;
    return 1;
}

// From best fit at 110 the first match is below 126, giving step 4; exactly 100 gives step 3, one
// step down.
int ZoomOut(int step, int32_t percent)
{
    if (step >= 1 && step <= 6)
        return std::max(step - 1, 1);
    if (percent < 1)
        return 4;
    if (percent < 51)
        return 1;
    if (percent < 76)
        return 2;
    if (percent < 101)
        return 3;
    if (percent < 126)
        return 4;
    if (percent > 150)
        return 6;
    return 5;
}

} // namespace DocZoomSteps
