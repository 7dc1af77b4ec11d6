#pragma once

#include "ui/QVDialogEx.h"

#include <QColor>

#include <memory>
#include <vector>

class CButtonCheck;

// A layered pop-up with a fixed column of text buttons, one per row at a given height: the
// base of the small choice pop-ups (the participant list's find box, the meeting-management
// pop-up). Captions are drawn in the normal, hovered or disabled colour; a press reaches
// OnRowClicked with the button's control id. It hides 100 ms after it loses activation.
class CPopButtonRows : public CQVDialogEx
{
public:
    CPopButtonRows(UINT templateId, QWidget *parent);
    ~CPopButtonRows() override;

    // A row: the button's control id and the top of its row (unscaled).
    void AddRow(int ctrlId, int top, const QString &text);
    CButtonCheck *Row(int ctrlId) const;
    void SetRowText(int ctrlId, const QString &text);
    void EnableRow(int ctrlId, bool enable);
    void SetColors(const QColor &normal, const QColor &highlight, const QColor &disabled);
    // The caption colour a row is drawn in now.
    QColor RowColor(int ctrlId) const;
    // Presses a row as the pointer would.
    void ClickRow(int ctrlId) { OnRowClicked(ctrlId); }

protected:
    virtual void OnRowClicked(int ctrlId) = 0;
    BOOL OnInitDialog() override;
    void DrawChildControls(BOOL redrawAll) override;
    void LayoutChildControls() override;

private:
    struct RowEntry
    {
        std::unique_ptr<CButtonCheck> button;
        int top = 0;
    };
    LRESULT OnButtonNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonClick(WPARAM wParam, LPARAM lParam);

    std::vector<RowEntry> m_rows;
    QColor m_clrNormal{0, 0, 0};
    QColor m_clrHighlight{0x33, 0x85, 0xED};
    QColor m_clrDisabled{0x8C, 0x8C, 0x8C};
};
