/*
 * Builds sections for scroll bars, sliders, date-time fields and a menu, using skins drawn in code
 * and kept in m_images. Bars, sliders and date-time fields stay live children of their sections,
 * and synthetic mouse events put some of them into a hovered or clicked state. The menu can only
 * be shown as a picture: it is opened, grabbed and closed before its section is made, because the
 * section takes its size from the picture.
 */
#include "GalleryPanelsIII.h"

#include "GalleryHelpers.h"
#include "GallerySection.h"

#include "foundation/DisplayScale.h"
#include "ui/BCMenu.h"
#include "ui/BitSlider.h"
#include "ui/QVBitSlider.h"
#include "ui/QVDateTimeCtrl.h"
#include "ui/SkinScrollBar.h"
#include "ui/SkinWndScroll.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPolygonF>

#include <algorithm>
#include <array>

using Gallery::Caption;
using Gallery::S;

namespace {

// Delivers one left-button or move event directly to the widget, at pt in the widget's own
// coordinates. button() names the button that caused the event, so a move has none. buttons() is
// the state after the event, so it holds the left button for a press and nothing for a release; a
// move therefore counts as hovering and not as dragging.
void SendMouse(QWidget *w, QEvent::Type type, QPoint pt)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent event(type, QPointF(pt), QPointF(w->mapToGlobal(pt)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

// Draws the whole skin into one image and hands it to m_images, which keeps it for the bars. With
// a cell of 15 the image is 135 by 45 pixels. Columns 3, 7 and 8 have neither a thumb nor an arrow
// and keep the background fill in all three rows.
const QImage *GalleryPanelsIII::ScrollSkin(int cell)
{
    QImage skin(9 * cell, 3 * cell, QImage::Format_ARGB32_Premultiplied);
    skin.fill(QColor(0xF2, 0xF4, 0xF7));
    QPainter p(&skin);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor thumbs[3] = {QColor(0xC3, 0xCB, 0xD6), QColor(0x9F, 0xB4, 0xD2),
                              QColor(0x6E, 0x8F, 0xC2)};
    const QColor arrows[3] = {QColor(0x80, 0x88, 0x94), QColor(0x4A, 0x6F, 0xA8),
                              QColor(0x2E, 0x4E, 0x86)};
    // Arrow directions of columns 0, 1, 4 and 5 as the tip's offset from the centre.
    const QPointF tips[9] = {{0, -1}, {0, 1}, {}, {}, {-1, 0}, {1, 0}, {}, {}, {}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 9; ++col) {
            const QRectF r(col * cell, row * cell, cell, cell);
            const QPointF tip = tips[col];
            if (col == 2 || col == 6) {
                p.setPen(Qt::NoPen);
                p.setBrush(thumbs[row]);
                p.drawRoundedRect(r.adjusted(2, 2, -2, -2), cell / 4.0, cell / 4.0);
            } else if (!tip.isNull()) {
                const double half = cell / 4.0;
                const QPointF centre = r.center();
                // Swapping the coordinates of the tip gives the direction across the arrow. For
                // column 0 and a cell of 15, half is 3.75 and the centre (7.5, 7.5): the tip lands
                // on (7.5, 3.75) and the base corners on (3.75, 11.25) and (11.25, 11.25), an
                // arrow pointing up.
                const QPointF across(tip.y() * half, tip.x() * half);
                p.setPen(Qt::NoPen);
                p.setBrush(arrows[row]);
                p.drawPolygon(QPolygonF({centre + tip * half, centre - tip * half + across,
                                         centre - tip * half - across}));
            }
        }
    }
    // The painter would otherwise stay active on the image until the function returns, that is,
    // while Keep is already reading it.
    p.end();
    return m_images.Keep(skin);
}

// Compares two scrolling views and two single bars, in each pair one with the skin and one without
// it.
QWidget *GalleryPanelsIII::BuildScrollBars()
{
    auto *section = new GallerySection(
        QStringLiteral("Scroll bars (SkinWndScroll, CSkinScrollWnd, CSkinScrollBar)"),
        QSize(Scaled(480), Scaled(210)));
    // Skins come in whole multiples of 15-pixel cells.
    const QImage *skin = ScrollSkin(CSkinScrollBar::kCellSide * std::max(1, int(g_fExchangePW)));

    auto *list = new QListWidget(section);
    // Sixty rows overflow the height, and with eliding turned off the long names overflow the
    // width, so both bars have something to scroll. Scrolling to row 30 moves the vertical thumb
    // away from its end.
    for (int i = 0; i < 60; ++i)
        list->addItem(QStringLiteral("参会者 %1 — a participant with a long display name").arg(i));
    list->setTextElideMode(Qt::ElideNone);
    list->setGeometry(S(10, 34, 220, 110));
    SkinWndScroll(list, skin);
    list->scrollToItem(list->item(30), QAbstractItemView::PositionAtCenter);
    Caption(section, S(10, 148, 220, 16), QStringLiteral("skinned, both bars and corner"));

    auto *text = new QPlainTextEdit(section);
    for (int i = 0; i < 40; ++i)
        text->appendPlainText(QStringLiteral("Chat line %1: hello").arg(i));
    text->setGeometry(S(250, 34, 220, 110));
    SkinWndScroll(text, nullptr);
    Caption(section, S(250, 148, 220, 16), QStringLiteral("without a skin: plain bars"));

    // By the Win32 rule the last position that can be reached is 99 - 20 + 1 = 80, so 30 puts the
    // thumb a little before the middle, with track visible on both sides.
    const SCROLLINFO info{.fMask = SIF_ALL, .nMin = 0, .nMax = 99, .nPage = 20, .nPos = 30};
    int x = 10;
    // The cast is needed because a braced list must have a single element type, which a bare
    // nullptr next to a pointer would not give.
    for (const QImage *look : {skin, static_cast<const QImage *>(nullptr)}) {
        auto *bar = new CSkinScrollBar(Qt::Horizontal, section);
        bar->setGeometry(S(x, 170, 220, 15));
        bar->SetBitmap(look);
        bar->SetScrollInfo(info);
        // The place of the thumb depends on the geometry and the scroll values, so its centre is
        // asked for only after both have been set.
        SendMouse(bar, QEvent::MouseMove, bar->PartRect(SB_THUMBTRACK).center());
        x += 240;
    }
    Caption(section, S(10, 188, 460, 16),
            QStringLiteral("bars alone, the pointer on the thumb; they report to the window"));
    return section;
}

QWidget *GalleryPanelsIII::BuildSliders()
{
    auto *section = new GallerySection(QStringLiteral("Sliders (CBitSlider, CQVBitSlider)"),
                                       QSize(Scaled(330), Scaled(200)));
    // CBitSlider copies its images 1:1; CQVBitSlider scales them itself.
    const QSize bitSize(Scaled(200), Scaled(12));
    // The sizes already contain the display scale, and the thumb is as high as the slider, 12
    // units, because these images are not stretched later.
    const QImage *bitBack =
        m_images.Gradient(bitSize, QColor(225, 225, 225), QColor(190, 190, 190));
    const QImage *bitFill = m_images.Gradient(bitSize, QColor(120, 180, 250), QColor(0, 100, 200));
    const QImage *bitThumb =
        m_images.Gradient(QSize(Scaled(10), Scaled(12)), QColor(90, 90, 90), QColor(40, 40, 40));
    const QImage *track = m_images.Solid(QColor(0, 120, 215), QSize(200, 4));
    const QImage *second = m_images.Solid(QColor(205, 205, 205), QSize(200, 4));
    // The vertical slider needs images of its own, with width and height exchanged: 4 by 200
    // instead of 200 by 4.
    const QImage *trackV = m_images.Solid(QColor(0, 120, 215), QSize(4, 200));
    const QImage *secondV = m_images.Solid(QColor(205, 205, 205), QSize(4, 200));
    const QImage *thumb = m_images.Round(14, QColor(250, 250, 250), QColor(0, 120, 215));

    // Each kind skinned and plain (a slider without all three images draws a plain look).
    struct Slider
    {
        bool scaled; // CQVBitSlider, else CBitSlider
        Qt::Orientation orientation;
        QRect at;
        // In the order that SetBitmaps takes them. An empty {} in the table gives three null
        // pointers and so the plain look.
        std::array<const QImage *, 3> images;
        int pos;
    };
    // The two classes get their colours in opposite order: CBitSlider receives the grey image
    // first and the blue one second, CQVBitSlider the blue one first. The positions have to agree
    // with the captions below, which repeat 40, 70, 60 and 25 as text.
    const Slider sliders[] = {
        {false, Qt::Horizontal, S(10, 40, 200, 12), {bitBack, bitFill, bitThumb}, 40},
        {false, Qt::Horizontal, S(10, 64, 200, 12), {}, 70},
        {true, Qt::Horizontal, S(10, 108, 200, 20), {track, second, thumb}, 60},
        {true, Qt::Horizontal, S(10, 134, 200, 20), {}, 25},
        {true, Qt::Vertical, S(246, 34, 20, 140), {trackV, secondV, thumb}, 30},
        {false, Qt::Vertical, S(290, 34, 12, 140), {}, 50},
    };
    for (const Slider &s : sliders) {
        // SetBitmaps is called on the concrete class; geometry and position go through the common
        // base afterwards.
        CSliderBase *slider = nullptr;
        if (s.scaled) {
            auto *qv = new CQVBitSlider(s.orientation, section);
            qv->SetBitmaps(s.images[0], s.images[1], s.images[2]);
            slider = qv;
        } else {
            auto *bit = new CBitSlider(s.orientation, section);
            bit->SetBitmaps(s.images[0], s.images[1], s.images[2]);
            slider = bit;
        }
        slider->setGeometry(s.at);
        slider->SetPos(s.pos);
    }
    Caption(section, S(0, 82, 230, 16), QStringLiteral("CBitSlider: 40 skinned, 70 plain"));
    Caption(section, S(0, 158, 230, 16), QStringLiteral("CQVBitSlider: 60 skinned, 25 plain"));
    Caption(section, S(230, 178, 90, 16), QStringLiteral("vertical"));
    return section;
}

QWidget *GalleryPanelsIII::BuildDateTime()
{
    auto *section = new GallerySection(QStringLiteral("CQVDateTimeCtrl"),
                                       QSize(Scaled(240), Scaled(160)));
    auto *date = new CQVDateTimeCtrl(section);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setDate(QDate(2024, 5, 1));
    date->setGeometry(S(10, 40, 180, 22));
    date->SetButtonImage(m_images.Round(15, QColor(0, 120, 215), QColor(0, 80, 160)));
    date->m_clrFrame = QColor(180, 180, 180);
    Caption(section, S(10, 66, 220, 16), QStringLiteral("drop button image"));

    auto *time = new CQVDateTimeCtrl(section);
    time->setCalendarPopup(false);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    time->setTime(QTime(9, 45));
    time->setGeometry(S(10, 96, 150, 22));
    time->SetPaintFlag(1);
    time->m_clrHighlight = QColor(0, 120, 215);
    time->m_clrFrame = QColor(0, 120, 215);
    time->SetTextColor(QColor(30, 30, 30));
    // Scaled like the control itself, so at every display scale the point stays near the left end
    // of the field, over the hours, and about halfway down its 22 units.
    const QPoint onHours(Scaled(30), Scaled(10));
    // The click comes last, since the field it hits depends on the format, the time and the
    // geometry. Press and release are sent as a pair so that the control is not left with a button
    // held down.
    SendMouse(time, QEvent::MouseButtonPress, onHours);
    SendMouse(time, QEvent::MouseButtonRelease, onHours);
    Caption(section, S(10, 122, 220, 16), QStringLiteral("the clicked field highlighted"));
    return section;
}

// Fills a menu with one sample of each kind of item, takes its picture while it is open and then
// builds a section to fit.
QWidget *GalleryPanelsIII::BuildMenu()
{
    BCMenu menu;
    menu.AppendODMenu(QStringLiteral("&Open document\tCtrl+O"), MF_STRING, 41101,
                      *m_images.Round(16, QColor(240, 180, 40), QColor(160, 110, 0)));
    menu.AppendODMenu(QStringLiteral("Show participants"), MF_CHECKED, 41102);
    menu.AppendODMenu(QStringLiteral("Split of four"), MF_CHECKED | MFT_RADIOCHECK, 41103);
    menu.AppendODMenu(QString(), MF_STRING, 0);
    menu.AppendODMenu(QStringLiteral("Record (not allowed)"), MF_GRAYED, 41104,
                      *m_images.Round(16, QColor(220, 40, 40), QColor(140, 0, 0)));
    menu.AppendODMenu(QStringLiteral("Grayed and hovered"), MF_GRAYED, 41105);
    auto *sub = new BCMenu;
    sub->AppendODMenu(QStringLiteral("Inner"), MF_STRING, 41201);
    menu.AppendODPopup(QStringLiteral("More"), sub);
    menu.AppendODMenu(QStringLiteral("Exit"), MF_STRING, 41106);
    // The menu is drawn while it is open, with one item under the pointer.
    menu.popup(QPoint(0, 0));
    // popup() returns at once instead of waiting for a choice, so the pending events are processed
    // here to let the menu appear, and again below to let it repaint with the active item.
    QCoreApplication::processEvents();
    // The index counts from 0 and includes the item with the empty text at 3, so 5 is the grayed
    // item that should look hovered. An item inserted above it shifts this number.
    menu.setActiveAction(menu.GetMenuData(5)->action);
    QCoreApplication::processEvents();
    const QPixmap picture = menu.grab();
    menu.close();
    QCoreApplication::processEvents();

    const int top = GallerySection::Top() + Scaled(6);
    // The width never falls below 150 units, which keeps room for the title. At scale 1 a picture
    // 120 wide still gives 150, while one of 200 gives 220.
    auto *section = new GallerySection(
        QStringLiteral("BCMenu"),
        QSize(std::max(Scaled(150), picture.width() + Scaled(20)),
              top + picture.height() + Scaled(10)));
    Gallery::Picture(picture, section)->move(Scaled(10), top);
    return section;
}
