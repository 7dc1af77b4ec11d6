#pragma once

#include "ui/QvPngButton.h"

// The tab of one open document in the document tab bar: carries the document view id, shows
// the document name shortened in the middle (with the full name as a hint when it is long)
// and tells its parent with WM_DOCTAB_NOTIFY to activate (1) or close (2) the view.
// A parent that removes a tab on close deletes it later (deleteLater), not in the handler.
class CDocPageBtn : public CQvPngButton
{
public:
    explicit CDocPageBtn(QWidget *parent = nullptr, int id = 0);

    void SetViewId(int viewId);
    int GetViewId() const { return m_nViewId; }
    int GetNameWidth() const { return m_nNameWidth; }
    void SetChecked(int checked) { SetCheck(checked); }
    void SetCurrent(int viewId) { SetCheck(viewId == m_nViewId ? 1 : 0); }

    // The close area of the current tab, in the tab's coordinates.
    static QRect CloseArea();
    // What a press at pos asks of the parent: DOCTAB_CLOSE or DOCTAB_ACTIVATE.
    WPARAM PressAction(QPoint pos) const;
    // Whether the full name shows as a hint while hovering.
    bool WantsNameTip() const;

    PngButtonState::Choice CurrentChoice() const override;

protected:
    void DrawItem(QPainter &painter) override;
    void DrawButtonText(QPainter &painter, const QColor &color) override;
    void OnHoverStart() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void Notify(WPARAM action);
    // The current tab's close mark in its close area: the icon when there is one.
    void DrawCloseMark(QPainter &painter, const QImage *icon);

    int m_nViewId = -1;
    int m_nNameWidth = 0;
};
