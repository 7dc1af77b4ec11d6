/*
 * Computes the rectangles of the video and content windows from plain input values, without
 * touching a window. Compute carries the previous counts and mode into the result, then lets the
 * picture mode choose between the strip, the main display and the split arrangement. For automatic
 * splits, ChooseSubLayout turns the number of active windows into a sub-layout, and DrawSubLayout
 * places it. Sizes come from integer division, so the code decides in each arrangement which
 * windows reach the outer edge.
 */
#include "video/LayoutGeometry.h"

namespace LayoutGeometry {

namespace {

using Rects = std::array<LayoutRect, kRectCount>;

LayoutRect Cell(int left, int top, int w, int h)
{
    return {left, top, left + w, top + h};
}

// A grid of cols x cols windows; the last row ends at B, the last column at R.
void Grid(Rects &rects, const LayoutRect &a, int cols)
{
    // The division drops the remainder, which the last column and row take up: a width of 100 in 3
    // columns gives cells of 33, and the last one runs from 66 to 100.
    const int w = a.Width() / cols;
    const int h = a.Height() / cols;
    for (int k = 0; k < cols * cols; ++k) {
        const int col = k % cols;
        const int row = k / cols;
        LayoutRect r = Cell(a.left + col * w, a.top + row * h, w, h);
        if (row == cols - 1)
            r.bottom = a.bottom;
        if (col == cols - 1)
            r.right = a.right;
        rects[size_t(k)] = r;
    }
}

// Windows first..last in a right column from `left` to R, each h high, tops from `top`.
void RightColumn(Rects &rects, int first, int last, int left, int right, int top, int h)
{
    // Each bottom is computed like the next top, so neighbours share an edge without a gap.
    for (int k = first; k <= last; ++k)
        rects[size_t(k)] = {left, top + (k - first) * h, right, top + (k - first + 1) * h};
}

// Cells of w x h beside window 0, `perRow` per row, for windows 1..count.
void CellsBeside(Rects &rects, int count, int left, int top, int perRow, int w, int h)
{
    // Window 0 is the large one, so k - 1 is the cell number: with 2 per row, window 5 is cell 4
    // and starts the third row.
    for (int k = 1; k <= count; ++k)
        rects[size_t(k)] = Cell(left + ((k - 1) % perRow) * w, top + ((k - 1) / perRow) * h, w, h);
}

// Rows of `perRow` cells under window 0 from L, starting with window `first`.
void RowsBelow(Rects &rects, int first, int last, int left, int top, int perRow, int w, int h)
{
    for (int k = first; k <= last; ++k) {
        const int i = k - first;
        rects[size_t(k)] = Cell(left + (i % perRow) * w, top + (i / perRow) * h, w, h);
    }
}

// Draws automatic sub-layout `sub` into area a; returns the placed count (-1: unchanged).
int DrawSubLayout(Rects &rects, const LayoutRect &a, int sub)
{
    const int L = a.left;
    const int T = a.top;
    const int R = a.right;
    const int W = a.Width();
    const int H = a.Height();
    switch (sub) {
    case 1:
        // The -1 makes PlaceSplit keep the placed count it was given.
        rects[0] = a;
        return -1;
    case 2: {
        // Two half-size windows side by side, centred vertically: a height of 600 gives h = 300
        // and a band from 150 to 450.
        const int w = W / 2;
        const int h = H / 2;
        rects[0] = {L, T + h / 2, L + w, T + h / 2 + h};
        rects[1] = {L + w, T + h / 2, R, T + h / 2 + h};
        return 2;
    }
    case 3:
    case 4:
    case 5: {
        // The large window takes three quarters of each side and is centred vertically. With H =
        // 800 it spans 100 to 700; two side windows span 200 to 600, three span 100 to 700 like
        // the large one, and four fill 0 to 800.
        const int w = W / 4;
        const int h = H / 4;
        rects[0] = {L, T + h / 2, L + 3 * w, T + h / 2 + 3 * h};
        const int right = rects[0].right;
        if (sub == 3)
            RightColumn(rects, 1, 2, right, R, T + h, h);
        else if (sub == 4)
            RightColumn(rects, 1, 3, right, R, T + h / 2, h);
        else
            RightColumn(rects, 1, 4, right, R, T, h);
        return sub;
    }
    case 6: {
        // A 3 x 3 grid whose large window covers 2 x 2 cells; two windows beside it and three
        // below make six.
        const int w = W / 3;
        const int h = H / 3;
        rects[0] = {L, T, L + 2 * w, T + 2 * h};
        RightColumn(rects, 1, 2, rects[0].right, R, T, h);
        RowsBelow(rects, 3, 5, L, rects[0].bottom, 3, w, h);
        return 6;
    }
    case 7:
    case 8: {
        // A 4 x 4 grid with a 3 x 3 large window and three windows beside it. Four more fill the
        // bottom row for 8; for 7 the three are shifted by half a cell to centre them, so W = 800
        // puts them from 100 to 700.
        const int w = W / 4;
        const int h = H / 4;
        rects[0] = {L, T, L + 3 * w, T + 3 * h};
        RightColumn(rects, 1, 3, rects[0].right, R, T, h);
        if (sub == 7)
            RowsBelow(rects, 4, 6, L + W / 8, rects[0].bottom, 3, w, h);
        else
            RowsBelow(rects, 4, 7, L, rects[0].bottom, 4, w, h);
        return sub;
    }
    case 13: {
        // A 4 x 4 grid: the large window covers 4 cells, and the 4 cells beside it and 8 below
        // bring the count to 13.
        const int w = W / 4;
        const int h = H / 4;
        rects[0] = {L, T, L + 2 * w, T + 2 * h};
        CellsBeside(rects, 4, rects[0].right, T, 2, w, h);
        RowsBelow(rects, 5, 12, L, rects[0].bottom, 4, w, h);
        return 13;
    }
    case 17: {
        // A 5 x 5 grid: the large window covers 9 cells, leaving 6 beside it and 10 below.
        const int w = W / 5;
        const int h = H / 5;
        rects[0] = {L, T, L + 3 * w, T + 3 * h};
        CellsBeside(rects, 6, rects[0].right, T, 2, w, h);
        RowsBelow(rects, 7, 16, L, rects[0].bottom, 5, w, h);
        return 17;
    }
    case 22: {
        // The same 5 x 5 grid with a large window of only 4 cells, which leaves 6 beside it and 15
        // below.
        const int w = W / 5;
        const int h = H / 5;
        rects[0] = {L, T, L + 2 * w, T + 2 * h};
        CellsBeside(rects, 6, rects[0].right, T, 3, w, h);
        RowsBelow(rects, 7, 21, L, rects[0].bottom, 5, w, h);
        return 22;
    }
    case 33:
    default: {
        // A 6 x 6 grid: 4 cells for the large window, 8 beside it and 24 below.
        const int w = W / 6;
        const int h = H / 6;
        rects[0] = {L, T, L + 2 * w, T + 2 * h};
        CellsBeside(rects, 8, rects[0].right, T, 4, w, h);
        RowsBelow(rects, 9, 32, L, rects[0].bottom, 6, w, h);
        return 33;
    }
    }
}

int ContentIndexForSplit(uint8_t contentKind)
{
    return contentKind == kContentDoc ? kDocWindow : kMediaPlayWindow;
}

void PlaceSplit(const Input &in, Result &out)
{
    uint8_t mode = in.splitMode;
    bool restorePip = false;
    // With one active window there is nothing to inset, so it is placed as a single window. The
    // result still reports SplitPip, which keeps the chosen mode for the next computation.
    if (mode == SplitPip && in.activeCount == 1) {
        out.clearLastPipId = true;
        restorePip = true;
        mode = Split1;
    }
    Rects &rects = out.rects;
    const LayoutRect &a = in.area1;
    switch (mode) {
    case Split1:
        out.nominalCapacity = 1;
        rects[0] = a;
        break;
    case SplitPip: {
        out.nominalCapacity = 2;
        rects[0] = a;
        // The inset is a quarter of the area's height in 4:3 shape, in the bottom right corner: a
        // height of 600 gives 200 x 150.
        const int h = a.Height() / 4;
        const int w = (4 * h) / 3;
        rects[1] = {a.right - w, a.bottom - h, a.right, a.bottom};
        out.insetOverMain = true;
        break;
    }
    case Split4:
        out.nominalCapacity = 4;
        Grid(rects, a, 2);
        break;
    case Split9:
        out.nominalCapacity = 9;
        Grid(rects, a, 3);
        break;
    case Split16:
        out.nominalCapacity = 16;
        Grid(rects, a, 4);
        break;
    default: {
        uint8_t autoMode = mode;
        // Any mode not handled above counts as Auto17, and the result reports it that way.
        if (autoMode != Auto8 && autoMode != Auto13 && autoMode != Auto33)
            autoMode = Auto17;
        out.nominalCapacity = autoMode == Auto8    ? 8
                              : autoMode == Auto13 ? 13
                              : autoMode == Auto33 ? 33
                                                   : 17;
        const int sub = ChooseSubLayout(autoMode, in.activeCount, in.sixOrSevenWinMode);
        out.subLayout = sub;
        const int placed = DrawSubLayout(rects, a, sub);
        if (placed >= 0)
            out.placedCount = placed;
        // The other automatic modes leave the carried-over value as it was.
        if (autoMode == Auto17)
            out.autoSubLayout = sub;
        mode = autoMode;
        break;
    }
    }
    out.splitMode = restorePip ? uint8_t(SplitPip) : mode;
    rects[size_t(ContentIndexForSplit(in.contentKind))] = in.area0;
}

void PlaceMainDisplay(const Input &in, Result &out)
{
    // The reverse of the split arrangement: here window 0 gets area0 and the content gets area1.
    out.rects[0] = in.area0;
    int content = kDocWindow;
    if (in.mainDisplayMode == kMainDisplayMediaPlay)
        content = kMediaPlayWindow;
    else if (in.mainDisplayMode == kMainDisplayScreen)
        content = kScreenViewWindow;
    out.rects[size_t(content)] = in.area1;
}

void PlaceStrip(const Input &in, Result &out)
{
    out.nominalCapacity = 5;
    out.placedCount = 5;
    const LayoutRect &a = in.area1;
    // Five windows stand in a column one fifth of the width wide, and the content takes the rest.
    // The last window absorbs the rounding: a height of 603 gives h = 120, and it runs from 480 to
    // 603.
    const int w = a.Width() / 5;
    const int h = a.Height() / 5;
    for (int k = 0; k < 5; ++k)
        out.rects[size_t(k)] = {a.left, a.top + k * h, a.left + w, a.top + (k + 1) * h};
    out.rects[4].bottom = a.bottom;
    const int content = in.mainDisplayMode == kMainDisplayMediaPlay ? kMediaPlayWindow : kDocWindow;
    out.rects[size_t(content)] = {a.left + w, a.top, a.right, a.bottom};
}

} // namespace

// Up to five windows get a sub-layout of exactly their number; above that, the mode's next larger
// one is taken, so Auto33 gives 13 for 10 windows and 22 for 20. Beyond the mode's largest
// sub-layout the result stays there: Auto8 returns 8 for 12 windows.
int ChooseSubLayout(uint8_t splitMode, int n, bool sixOrSevenWinMode)
{
    if (n <= 1)
        return 1;
    if (n <= 5)
        return n;
    switch (splitMode) {
    case Auto8:
        return 8;
    case Auto13:
        return n <= 8 ? 8 : 13;
    case Auto33:
        if (n <= 8)
            return 8;
        if (n <= 13)
            return 13;
        return n <= 22 ? 22 : 33;
    default:
        // Six and seven have sub-layouts of their own, used only when the flag allows them;
        // otherwise both share the one for 8.
        if (n == 6)
            return sixOrSevenWinMode ? 6 : 8;
        if (n == 7)
            return sixOrSevenWinMode ? 7 : 8;
        if (n == 8)
            return 8;
        return n <= 13 ? 13 : 17;
    }
}

// Follows the steps of the Auto17 choice with the six and seven flag off, except that no active
// window yields 2 instead of 1.
int SubLayoutCapacity(int active)
{
    if (active <= 0)
        return 2;
    if (active <= 5)
        return active;
    if (active <= 8)
        return 8;
    return active <= 13 ? 13 : 17;
}

Result Compute(const Input &in)
{
    Result out;
    // These values are copied first because some arrangements set only part of them; the main
    // display, for instance, changes none.
    out.nominalCapacity = in.nominalCapacity;
    out.placedCount = in.placedCount;
    out.autoSubLayout = in.autoSubLayout;
    out.splitMode = in.splitMode;
    switch (in.pictureMode) {
    case PictureStrip:
        PlaceStrip(in, out);
        break;
    case PictureMainDisplay:
        PlaceMainDisplay(in, out);
        break;
    default:
        PlaceSplit(in, out);
        break;
    }
    return out;
}

std::array<LayoutRect, kRectCount> FullScreen(int index, int screenWidth, int screenHeight)
{
    std::array<LayoutRect, kRectCount> rects{};
    // An index outside the video windows leaves every rectangle at its initial value.
    if (index >= 0 && index < kVideoWindows)
        rects[size_t(index)] = {0, 0, screenWidth, screenHeight};
    return rects;
}

} // namespace LayoutGeometry
