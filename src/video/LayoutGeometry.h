#pragma once

#include "video/LayoutRect.h"

#include <array>
#include <cstdint>

// Where the windows of the video area go: a pure function from the layout modes, the two areas
// the room window gives and the number of active windows to the 40 target rectangles (37 video
// windows, then the document, media-play and screen-view windows). The layout manager applies
// the result in one step.
namespace LayoutGeometry {

constexpr int kVideoWindows = 37;
constexpr int kDocWindow = 37;
constexpr int kMediaPlayWindow = 38;
constexpr int kScreenViewWindow = 39;
constexpr int kRectCount = 40;

// Split mode (layout number) values.
enum SplitMode : uint8_t {
    Split1 = 1,
    SplitPip = 2,
    Split4 = 3,
    Split9 = 4,
    Split16 = 5,
    Auto8 = 6,
    Auto13 = 7,
    Auto17 = 8,
    Auto33 = 9,
};

// Picture mode values.
enum PictureMode : uint8_t {
    PictureSplit = 0,
    PictureMainDisplay = 1,
    PictureStrip = 2,
};

// Main-display content values.
constexpr uint8_t kMainDisplayDoc = 4;
constexpr uint8_t kMainDisplayMediaPlay = 8;
constexpr uint8_t kMainDisplayScreen = 16;
// Content kind value for "the document window shares the area with the videos".
constexpr uint8_t kContentDoc = 2;

struct Input
{
    uint8_t pictureMode = PictureSplit;
    uint8_t splitMode = Auto17;
    uint8_t mainDisplayMode = 2;
    uint8_t contentKind = 0;
    LayoutRect area0; // the content area
    LayoutRect area1; // the video area
    int activeCount = 0;
    bool sixOrSevenWinMode = false; // [appinfo] bSixOrSevenWinMode
    // What the layout manager held before; kept where a placement leaves them alone.
    int nominalCapacity = 0;
    int placedCount = 0;
    int autoSubLayout = 0;
};

struct Result
{
    std::array<LayoutRect, kRectCount> rects{};
    int nominalCapacity = 0;
    int placedCount = 0;
    int autoSubLayout = 0;
    uint8_t splitMode = Auto17;  // the split mode byte after the placement
    int subLayout = 0;           // the automatic sub-layout drawn (1..33), 0 for split ones
    bool clearLastPipId = false; // picture in picture collapsed to one window
    bool insetOverMain = false;  // window 1 is the inset that lies over window 0
};

// The sub-layout (1, 2, 3, 4, 5, 6, 7, 8, 13, 17, 22 or 33) an automatic split mode uses for
// `active` windows.
int ChooseSubLayout(uint8_t splitMode, int active, bool sixOrSevenWinMode);

// The capacity that decides whether an automatic layout must be redrawn for `active` windows.
int SubLayoutCapacity(int active);

// The placement for the current picture mode.
Result Compute(const Input &input);

// One window full screen: every rectangle empty except window `index`.
std::array<LayoutRect, kRectCount> FullScreen(int index, int screenWidth, int screenHeight);

} // namespace LayoutGeometry
