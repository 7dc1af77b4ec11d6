#pragma once

#include "interfaces/IScreenBoard.h"

#include <memory>

class ScreenBoardWindow;

// The board object of the stand-in library: one window, made when first shown.
class ScreenBoardStandIn final : public IScreenBoard
{
public:
    ScreenBoardStandIn(PFN_ScreenBoardCommand callback, float scale);
    ~ScreenBoardStandIn();

    void Show(bool show) override;
    std::uint8_t IsShown() override;
    // The stand-in board always covers the whole screen, so what is shared does not move it.
    void SetTargetWindow(std::uint32_t /*window*/) override {}
    void SetAreaRect(const BoardRect *screenRect, int index) override;

private:
    ScreenBoardWindow &Window();

    PFN_ScreenBoardCommand m_callback;
    float m_fScale;
    std::unique_ptr<ScreenBoardWindow> m_window;
};
