#pragma once

#include <vector>

// How a row of bar buttons fits the width it has: with their captions when all fit, else as
// icons alone, and when even that is too wide the buttons that may leave the bar go to its
// more panel, the highest rank first, until the rest fits.
namespace BarFit {

struct Item
{
    int captionWidth = 0; // the button with its icon and caption
    int iconWidth = 0;    // the icon alone
    int extra = 0;        // room kept after the button (a level meter)
    int overflowRank = 0; // 0: stays in the bar; otherwise the higher leaves first
};

struct Plan
{
    bool captions = true;
    std::vector<bool> inBar; // per item
    int width = 0;           // what the items in the bar take, gaps included
};

Plan Fit(const std::vector<Item> &items, int available, int gap);

} // namespace BarFit
