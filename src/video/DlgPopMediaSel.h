#pragma once

#include "ui/PopButtonRows.h"

class CDlgMediaControl;

// The quality selector of the media control panel: three exclusive rows, low, medium and high
// (quality modes 0, 1, 2). The checked row and the row under the pointer are drawn blue, the
// others white. A choice checks its row and tells the owning panel, also when it was checked
// already.
class CDlgPopMediaSel : public CPopButtonRows
{
public:
    static constexpr UINT kTemplateId = 197;
    static constexpr UINT kBackgroundImage = 616;
    enum : int { IdMedium = 1252, IdHigh = 1253, IdLow = 1251 };
    static constexpr int kWidth = 47;
    static constexpr int kHeight = 74;

    explicit CDlgPopMediaSel(QWidget *parent = nullptr);

    void SetOwner(CDlgMediaControl *owner) { m_pOwner = owner; }
    // Checks the row of mode 0, 1 or 2; other modes change nothing.
    void SetSelection(int mode);
    // The checked mode; -1 before the first selection.
    int Selection() const { return m_nSelection; }
    void UpdateTexts();

protected:
    BOOL OnInitDialog() override;
    void LayoutChildControls() override;
    void OnRowClicked(int ctrlId) override;

private:
    CDlgMediaControl *m_pOwner = nullptr;
    int m_nSelection = -1;
};
