// How a bar's buttons fit its width: captions while all fit, then icons alone, then the buttons
// that may leave go to the more panel, highest rank first.
#include "ui/BarFit.h"

#include <gtest/gtest.h>

namespace {

TEST(BarFit, CaptionsThenIconsThenTheMorePanel)
{
    // Four buttons: 100 with caption, 30 alone; the second keeps 10 after it (a meter).
    const std::vector<BarFit::Item> items = {
        {100, 30, 0, 0}, {100, 30, 10, 2}, {100, 30, 0, 1}, {100, 30, 0, 2}};
    struct Case
    {
        int available;
        bool captions;
        std::vector<bool> inBar;
    };
    const Case cases[] = {
        {1000, true, {true, true, true, true}},
        {425, true, {true, true, true, true}},     // 400 + 10 + 3 gaps of 5: just fits
        {424, false, {true, true, true, true}},
        {145, false, {true, true, true, true}},    // 120 + 10 + 15
        {144, false, {true, true, true, false}},   // of equal ranks the last leaves first
        {100, false, {true, false, true, false}},
        {65, false, {true, false, true, false}},
        {64, false, {true, false, false, false}},
        {10, false, {true, false, false, false}},  // rank 0 never leaves, even when too wide
    };
    for (const Case &c : cases) {
        const BarFit::Plan plan = BarFit::Fit(items, c.available, 5);
        EXPECT_EQ(plan.captions, c.captions) << c.available;
        EXPECT_EQ(plan.inBar, c.inBar) << c.available;
        if (c.available > 30) {
            EXPECT_LE(plan.width, c.available) << c.available;
        }
    }
}

} // namespace
