#pragma once

#include <cstdint>

// The renderer (player) of one media source shown in a window, handed out by the source's
// channel object (IMediaChannel::GetPlayer) while the source is rendered; owned by the library.
// Operations keep their positions.
class IVideoRenderer
{
public:
    virtual void Slot0() = 0;                                                           // 0
    virtual void Slot1() = 0;                                                           // 1
    // 2: the rectangle of the window's client area that the picture fills.
    virtual void SetDisplayRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom) = 0;                               // 2
    virtual void Slot3() = 0;                                                           // 3
    // 4: writes the current picture as a .bmp file (UTF-16 path, NUL-terminated); non-zero
    // on success.
    virtual int Snapshot(const char16_t *path) = 0;                                     // 4
    // 5: the caption drawn over the picture (UTF-16, NUL-terminated) at (x, y).
    virtual void SetCaption(const char16_t *text, std::int32_t x, std::int32_t y,
                            std::int32_t visible) = 0;                                  // 5

protected:
    ~IVideoRenderer() = default;
};
