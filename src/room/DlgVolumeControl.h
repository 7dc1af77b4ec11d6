#pragma once

#include "platform/WndCore.h"

#include <QPointer>
#include <QWidget>

class CQVBitSlider;

// The volume pop-up over a mute button of the status bar: a white strip with a vertical skinned
// slider, 0 at the top. Every move of the slider posts WM_VOLUME_POS to the owner with the
// pop-up's id and the slider position (the owner turns it into a volume).
class CDlgVolumeControl : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 165;
    static constexpr int kSliderId = 1105;
    static constexpr UINT WM_VOLUME_POS = WM_USER + 2000;
    static constexpr int kWidth = 20;
    static constexpr int kHeight = 110;

    explicit CDlgVolumeControl(QWidget *parent = nullptr);

    void SetOwner(HWND owner, int id);
    int GetId() const { return m_nId; }
    void SetPos(int position);
    int GetPos() const;
    CQVBitSlider *Slider() const { return m_pSlider; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    LRESULT OnSliderPos(WPARAM wParam, LPARAM lParam);

    CQVBitSlider *m_pSlider = nullptr;
    HWND m_hOwner = nullptr;
    int m_nId = 0;
};
