/*
 * Gives a room panel its title label, background and placement, with Kind deciding between a plain
 * embedded band and a dialog look. The constructor creates the label and fills its text,
 * resizeEvent places it, and OnInitDialog runs that same placement once before the panel is shown.
 * ShowCentered relies on this order, because it initialises the dialog before it reads the size.
 */
#include "ui/RoomPanel.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

CRoomPanel::CRoomPanel(UINT templateId, int titleTextId, Kind kind, QWidget *parent)
    : CDlgCommon(templateId, parent), m_nTitleTextId(titleTextId), m_kind(kind)
{
    // Qt::Widget makes the docked panel an ordinary child inside its parent instead of a window of
    // its own, so dragging is turned off too.
    if (kind == Kind::Docked) {
        setWindowFlags(Qt::Widget);
        m_bDrag = false;
    }
    m_nKeySwallow = 1;
    m_pTitle = new CTransparentStatic(this);
    m_pTitle->SetAlignLeft();
    m_pTitle->m_nVAlign = 1;
    if (kind == Kind::Popup)
        m_pTitle->SetTextColor(RGB(255, 255, 255));
    if (kind == Kind::Popup)
        resize(Scaled(360), Scaled(220));
    // A virtual call in a constructor reaches this class's version only, so a derived panel must
    // fill its own texts itself.
    UpdateTexts();
}

void CRoomPanel::UpdateTexts()
{
    m_strTitle = m_nTitleTextId > 0 ? GetLangString(m_nTitleTextId) : QString();
    m_pTitle->SetWindowText(m_strTitle);
    if (m_kind == Kind::Popup)
        setWindowTitle(m_strTitle);
}

void CRoomPanel::ShowCentered()
{
    InitDialog();
    QRect area;
    if (QWidget *p = parentWidget(); p && m_kind == Kind::Popup)
        area = QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // A 360 by 220 panel over an 800 by 600 parent at (100, 100) has the centre (499, 399) and
    // moves to (319, 289).
    if (!area.isEmpty())
        move(area.center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
}

void CRoomPanel::OnInitDialog()
{
    // The null event is allowed because resizeEvent reads only the current size; an override must
    // accept null as well.
    resizeEvent(nullptr);
}

void CRoomPanel::PaintBackground(QPainter &painter)
{
    if (m_kind == Kind::Popup) {
        CDlgCommon::PaintBackground(painter);
        return;
    }
    painter.fillRect(rect(), QColor(0xF2, 0xF4, 0xF7));
    painter.setPen(QColor(0xDD, 0xDF, 0xE3));
    // A one-pixel pen draws the right and bottom edges just past the rectangle, so it is shrunk by
    // one to keep them visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CRoomPanel::resizeEvent(QResizeEvent *)
{
    const int h = m_kind == Kind::Popup ? ToolkitTheme::TitleHeight() : Scaled(28);
    m_pTitle->setGeometry(Scaled(10), 0, width() - Scaled(20), h);
}

CQvPngButton *CRoomPanel::AddTextButton(const QString &text, int id)
{
    auto *button = new CQvPngButton(this, id);
    button->SetWindowText(text);
    button->SetShowText(true);
    button->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xAAAAAA);
    button->m_clrBackground = ToolkitTheme::AccentColor();
    button->resize(Scaled(84), Scaled(28));
    return button;
}
