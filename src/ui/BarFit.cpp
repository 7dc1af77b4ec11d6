/*
 * Computes which buttons a bar shows by measuring the row anew after each step, so the gaps always
 * match the buttons left in it.
 */
#include "ui/BarFit.h"

#include <algorithm>

namespace BarFit {

namespace {

int RowWidth(const std::vector<Item> &items, const std::vector<bool> &inBar, bool captions,
             int gap)
{
    int width = 0;
    int count = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!inBar[i])
            continue;
        width += (captions ? items[i].captionWidth : items[i].iconWidth) + items[i].extra;
        ++count;
    }
    // Gaps lie only between buttons, so an empty row is 0 wide, not minus one gap.
    return width + std::max(0, count - 1) * gap;
}

} // namespace

// Icons of 30, 30 and 30 with gap 5 take 100; for 70 available, the one with the highest rank
// leaves and 65 remain.
Plan Fit(const std::vector<Item> &items, int available, int gap)
{
    Plan plan;
    plan.inBar.assign(items.size(), true);
    plan.width = RowWidth(items, plan.inBar, true, gap);
    if (plan.width <= available)
        return plan;
    plan.captions = false;
    plan.width = RowWidth(items, plan.inBar, false, gap);
    while (plan.width > available) {
        // The highest rank still in the bar leaves; the last of equal ranks first.
        int leaving = -1;
        for (size_t i = 0; i < items.size(); ++i) {
            if (plan.inBar[i] && items[i].overflowRank > 0
                && (leaving < 0 || items[i].overflowRank >= items[size_t(leaving)].overflowRank))
                leaving = int(i);
        }
        // Only rank 0 is left, so the plan may be wider than the room available.
        if (leaving < 0)
            break;
        plan.inBar[size_t(leaving)] = false;
        plan.width = RowWidth(items, plan.inBar, false, gap);
    }
    return plan;
}

} // namespace BarFit
