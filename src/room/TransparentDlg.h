#pragma once

#include "platform/WndCore.h"

#include <QWidget>

#include <memory>

class CDlgShowMeInfo;
class IOwnUserSource;

// The click catcher of the own-user card: an invisible area over its owner's top-left corner
// that holds the card, and hides the card and itself on the next click anywhere on it. A
// click on the card itself stays with the card.
//
// The catcher is a child of the owner's window that paints nothing, so it is see-through and
// still takes the mouse whether or not a compositing manager runs.
class CTransparentDlg : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 248;
    // The caught area and the card's place in it, before scaling.
    static constexpr int kAreaWidth = 760;
    static constexpr int kAreaHeight = 500;
    static constexpr int kCardX = 43;
    static constexpr int kCardY = 206;

    CTransparentDlg(IOwnUserSource *source, QWidget *parent);
    ~CTransparentDlg() override;

    // Refreshes the card and shows it at point + (43, 206), 246 x 241 (all scaled), in the
    // catcher's coordinates.
    void ShowAt(QPoint point);
    // What the owner does: covers the owner's top-left corner (760 x 500 scaled), shows the
    // card there and shows the catcher in front.
    void ShowOver(QWidget *owner);
    // Hides the card and the catcher.
    void Dismiss();

    CDlgShowMeInfo *Card() const { return m_pCard; }

    // Releases a catcher: at once, or, while its card's confirmation is open, once that box
    // has returned (the catcher then leaves its parent window, which may go first).
    static void Release(std::unique_ptr<CTransparentDlg> &catcher);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    CDlgShowMeInfo *m_pCard;
};
