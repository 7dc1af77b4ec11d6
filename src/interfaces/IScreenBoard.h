#pragma once

#include <cstddef>
#include <cstdint>

// The on-screen drawing board of the drawing-board library: a transparent board over the whole
// desktop on which the presenter draws while the screen is shared. The library tells its
// owner about the board's own buttons through a command callback:
//   1 pull the full-screen bar down, 2 push it up, 3 leave the sharing, 4 the board button,
//   5 the board was shown or hidden by itself (the owner syncs its button).
// Operations keep their positions; those the client does not call are named by position.

#pragma pack(push, 1)
// A screen rectangle as the board takes it.
struct BoardRect
{
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};
static_assert(sizeof(BoardRect) == 16);

// The program's default font, in the 92-byte font record the library reads.
struct BoardFont
{
    std::int32_t height;
    std::int32_t width;
    std::int32_t escapement;
    std::int32_t orientation;
    std::int32_t weight;
    std::uint8_t italic;
    std::uint8_t underline;
    std::uint8_t strikeOut;
    std::uint8_t charSet;
    std::uint8_t outPrecision;
    std::uint8_t clipPrecision;
    std::uint8_t quality;
    std::uint8_t pitchAndFamily;
    char16_t faceName[32];
};
#pragma pack(pop)
static_assert(sizeof(BoardFont) == 92);
static_assert(offsetof(BoardFont, weight) == 16);
static_assert(offsetof(BoardFont, faceName) == 28);

class IScreenBoard
{
public:
    // 0: shows (true) or hides (false) the board.
    virtual void Show(bool show) = 0;                                          // 0
    // 1: non-zero while the board is shown.
    virtual std::uint8_t IsShown() = 0;                                        // 1
    // 2: the window the board draws over while it is shared (an X11 window id), 0 the desktop.
    virtual void SetTargetWindow(std::uint32_t window) = 0;                    // 2
    // 3: the screen rectangle number `index` (1 the exit button, 2 the board button, 3 the
    // slide tab's button, 4 the tab's place at the top edge): the board leaves them to clicks.
    virtual void SetAreaRect(const BoardRect *screenRect, int index) = 0;      // 3

protected:
    ~IScreenBoard() = default;
};

// The two functions of the drawing-board library, exported by ordinal in the original and by
// these fixed names here (the file is in the module table, ModuleKind::ScreenBoard).
extern "C" {
using PFN_ScreenBoardCommand = void (*)(int command);
// Ordinal 1: makes the board (null when the library has none) with the owner's command
// callback, the display scale, the language index (0, 1, 2) and the program's default font.
using PFN_ScreenBoard_Create = IScreenBoard *(*)(PFN_ScreenBoardCommand callback, float scale,
                                                 int language, const BoardFont *font);
// Ordinal 2: releases the board (null is allowed).
using PFN_ScreenBoard_Release = void (*)(IScreenBoard *board);
}
