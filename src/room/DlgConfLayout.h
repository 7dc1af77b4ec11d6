#pragma once

#include "room/PopButtonPanel.h"

#include <memory>

class CDlgLayout;

// The layout chooser under the control bar's layout button: the split video layouts (their
// panel opens beside the chooser, on a press or under the pointer), the room's floating
// display modes 1 and 2, and the main-display toggle. The sink receives the chooser's own ids
// for the modes and the main display, and the room's layout command for a split layout.
class CDlgConfLayout : public CPopButtonPanel
{
public:
    static constexpr UINT kTemplateId = 213;
    enum ControlId { IdSplit = 1310, IdMode1 = 1251, IdMode2 = 1253, IdMainDisplay = 1238 };

    explicit CDlgConfLayout(QWidget *parent);
    ~CDlgConfLayout() override;

    // The mode (1, 2, or another value for the video layouts) checks its row; the current
    // layout number is marked when the split panel opens in the video layouts.
    void SetMode(int mode, uint8_t currentLayout);
    // The main-display row offers the way back while the layout manager is in its main
    // display mode, and the main display otherwise.
    void SetMainDisplayMode(bool on);
    int GetMode() const { return m_nMode; }
    void UpdateTexts();
    CDlgLayout *SplitPanel() const { return m_pSplit.get(); }
    void ShowSplitPanel();

protected:
    void OnHover(int id, bool hovered) override;
    void OnPress(int id) override;
    void LayoutChildControls() override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<CDlgLayout> m_pSplit;
    int m_nMode = -1;
    uint8_t m_nLayout = 0;
    bool m_bMainDisplay = false;
};
