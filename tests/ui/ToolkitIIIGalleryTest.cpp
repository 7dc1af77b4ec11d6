/*
 * Builds one 800 by 350 window with skinned and plain scroll bars, sliders, date-time pickers and
 * a menu, then takes a picture of it and checks that each visible child left some detail there.
 * Small painters at the top make the images, so the sheet needs no resource files. Order matters:
 * the controls are set up first, then the window is shown, then the menu is opened, copied into a
 * label and closed, and the picture comes last. The image checks catch controls that draw nothing;
 * whether they look right is left to a person viewing the picture.
 */
#include "ToolkitIIITestSupport.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"
#include "foundation/DisplayScale.h"
#include "ui/BCMenu.h"
#include "ui/BitSlider.h"
#include "ui/QVBitSlider.h"
#include "ui/QVDateTimeCtrl.h"
#include "ui/SkinScrollBar.h"
#include "ui/SkinScrollWnd.h"
#include "ui/SkinWndScroll.h"
#include "ui/ToolkitMessages.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace toolkit3test;

namespace {

QImage Round(int side, QColor fill, QColor rim)
{
    QImage img(side, side, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; clearing them keeps the corners outside the circle
    // see-through.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(rim);
    p.setBrush(fill);
    // The half-pixel inset keeps a one-pixel pen, which is centred on the outline, inside the
    // image: for side 14 the ellipse runs from 0.5 to 13.5.
    p.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    return img;
}

QImage Gradient(int w, int h, QColor from, QColor to)
{
    QImage img(w, h, QImage::Format_ARGB32);
    QPainter p(&img);
    // The line runs straight down, so the colour changes with y alone.
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(img.rect(), g);
    return img;
}

// The label belongs to parent and is not shown here. Captions made before window.show() appear
// together with the window; one made afterwards needs its own show().
QLabel *Caption(QWidget *parent, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Lays out every control of this set in one window and saves a picture of it to look at.
TEST(ToolkitIIIGallery, ShowsEveryControl)
{
    // Fixing the global scale keeps the sizes below independent of whichever test ran before.
    g_fExchangePW = 1.0;
    InitDefaultFonts(QStringLiteral("微软雅黑"));

    const QImage skin = MakeScrollSkin(15);
    const QImage bitBack = Gradient(200, 12, QColor(225, 225, 225), QColor(190, 190, 190));
    const QImage bitFill = Gradient(200, 12, QColor(120, 180, 250), QColor(0, 100, 200));
    const QImage bitThumb = Gradient(10, 12, QColor(90, 90, 90), QColor(40, 40, 40));
    const QImage qvTrack = MakeSolid(200, 4, QColor(0, 120, 215));
    const QImage qvSecond = MakeSolid(200, 4, QColor(205, 205, 205));
    const QImage qvTrackV = MakeSolid(4, 200, QColor(0, 120, 215));
    const QImage qvSecondV = MakeSolid(4, 200, QColor(205, 205, 205));
    const QImage qvThumb = Round(14, QColor(250, 250, 250), QColor(0, 120, 215));
    const QImage dropButton = Round(15, QColor(0, 120, 215), QColor(0, 80, 160));
    const QImage iconOpen = Round(16, QColor(240, 180, 40), QColor(160, 110, 0));
    const QImage iconRec = Round(16, QColor(220, 40, 40), QColor(140, 0, 0));

    // With an empty message list the window is a plain container and records nothing.
    RecordingParent window({});
    window.resize(800, 350);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(QColor(250, 250, 250)));

    Caption(&window, QStringLiteral("Skinned list (both bars, corner)"), 10, 8);
    auto *list = new QListWidget(&window);
    for (int i = 0; i < 60; ++i)
        list->addItem(QStringLiteral("参会者 %1 — a participant with a long display name").arg(i));
    // Without eliding, the long names keep their full width and exceed the 220-pixel view, so the
    // horizontal bar is needed as well as the vertical one for the 60 rows.
    list->setTextElideMode(Qt::ElideNone);
    list->setGeometry(10, 28, 220, 150);
    SkinWndScroll(list, &skin);

    Caption(&window, QStringLiteral("Text view, plain bars (no skin)"), 10, 190);
    auto *text = new QPlainTextEdit(&window);
    for (int i = 0; i < 40; ++i)
        text->appendPlainText(QStringLiteral("Chat line %1: hello from the room").arg(i));
    text->setGeometry(10, 210, 220, 120);
    SkinWndScroll(text, nullptr);

    Caption(&window, QStringLiteral("Scroll bar alone (hover on thumb)"), 250, 8);
    auto *bar = new CSkinScrollBar(Qt::Horizontal, &window);
    bar->setGeometry(250, 28, 220, 15);
    bar->SetBitmap(&skin);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 20;
    si.nPos = 30;
    bar->SetScrollInfo(si);
    // A move with no button held, aimed through PartRect so that it still meets the thumb if the
    // range or position above is changed.
    SendHover(bar, bar->PartRect(SB_THUMBTRACK).center());

    Caption(&window, QStringLiteral("CBitSlider 40 / plain"), 250, 52);
    auto *bit = new CBitSlider(Qt::Horizontal, &window);
    bit->setGeometry(250, 72, 200, 12);
    bit->SetBitmaps(&bitBack, &bitFill, &bitThumb);
    bit->SetPos(40);
    // No SetBitmaps call follows, so the sheet also shows how the control draws itself without
    // images.
    auto *bitPlain = new CBitSlider(Qt::Horizontal, &window);
    bitPlain->setGeometry(250, 92, 200, 12);
    bitPlain->SetPos(70);

    Caption(&window, QStringLiteral("CQVBitSlider 60 / plain 25"), 250, 112);
    auto *qv = new CQVBitSlider(Qt::Horizontal, &window);
    qv->setGeometry(250, 132, 200, 20);
    qv->SetBitmaps(&qvTrack, &qvSecond, &qvThumb);
    qv->SetPos(60);
    auto *qvPlain = new CQVBitSlider(Qt::Horizontal, &window);
    qvPlain->setGeometry(250, 156, 200, 20);
    qvPlain->SetPos(25);

    auto *qvV = new CQVBitSlider(Qt::Vertical, &window);
    qvV->setGeometry(490, 28, 20, 150);
    qvV->SetBitmaps(&qvTrackV, &qvSecondV, &qvThumb);
    qvV->SetPos(30);
    auto *bitV = new CBitSlider(Qt::Vertical, &window);
    bitV->setGeometry(520, 28, 12, 150);
    bitV->SetPos(50);

    Caption(&window, QStringLiteral("Date-time pickers"), 250, 190);
    auto *date = new CQVDateTimeCtrl(&window);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setDate(QDate(2024, 5, 1));
    date->setGeometry(250, 210, 180, 22);
    date->SetButtonImage(&dropButton);
    date->m_clrFrame = QColor(180, 180, 180);
    auto *time = new CQVDateTimeCtrl(&window);
    time->setCalendarPopup(false);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    time->setTime(QTime(9, 45));
    time->setGeometry(250, 240, 150, 22);
    time->SetPaintFlag(1);
    time->m_clrHighlight = QColor(0, 120, 215);
    time->m_clrFrame = QColor(0, 120, 215);
    time->SetTextColor(QColor(30, 30, 30));

    window.show();
    // The button is pressed and not released, so the picker is pictured in the state that the
    // press leaves.
    SendMouse(time, QEvent::MouseButtonPress, QPoint(30, 10));

    BCMenu menu;
    menu.AppendODMenu(QStringLiteral("&Open document\tCtrl+O"), MF_STRING, 41101, iconOpen);
    menu.AppendODMenu(QStringLiteral("Show participants"), MF_CHECKED, 41102);
    menu.AppendODMenu(QStringLiteral("Split of four"), MF_CHECKED | MFT_RADIOCHECK, 41103);
    // The entry without text takes an index of its own, which the lookup by number below relies
    // on.
    menu.AppendODMenu(QString(), MF_STRING, 0);
    menu.AppendODMenu(QStringLiteral("Record (not allowed)"), MF_GRAYED, 41104, iconRec);
    menu.AppendODMenu(QStringLiteral("Grayed and hovered"), MF_GRAYED, 41105);
    auto *sub = new BCMenu;
    sub->AppendODMenu(QStringLiteral("Inner"), MF_STRING, 41201);
    menu.AppendODPopup(QStringLiteral("More"), sub);
    menu.AppendODMenu(QStringLiteral("Exit"), MF_STRING, 41106);
    // popup() returns at once, so pending events are processed to let the menu appear before a row
    // is made active.
    menu.popup(window.mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    // Indexes start at 0 and include the empty entry, so 5 is the grayed row after "Record".
    // Inserting an entry above it means changing this number.
    menu.setActiveAction(menu.GetMenuData(5)->action);
    QCoreApplication::processEvents();

    auto *menuPicture = new QLabel(&window);
    // The menu is a top-level window of its own and would be absent from a picture of this window,
    // so its image is copied into a label while it is still open.
    menuPicture->setPixmap(menu.grab());
    menuPicture->move(560, 28);
    menuPicture->adjustSize();
    menuPicture->show();
    Caption(&window, QStringLiteral("Owner-drawn menu"), menuPicture->x(), 8)->show();
    menu.close();
    QCoreApplication::processEvents();

    const QImage shot = Picture::Shot(window, QStringLiteral("toolkit3-gallery.png"));
    EXPECT_EQ(shot.size(), QSize(800, 350));
    // Every control of the sheet is drawn, and the menu's picture shows its hovered row.
    for (QObject *child : window.children()) {
        // children() can also hold objects that are not widgets, and hidden widgets have nothing
        // to show; both are passed over.
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->isVisible()) {
            // These are direct children, so their geometry is already in window coordinates and
            // applies to the picture unchanged. The class name in the message tells which control
            // failed.
            EXPECT_TRUE(Picture::ShowsDetail(shot, widget->geometry(), 3))
                << widget->metaObject()->className();
        }
    }
    // A menu picture that came out blank or in a few flat colours would not pass this bound.
    EXPECT_GT(Picture::Colours(shot, menuPicture->geometry()), 8);
}

} // namespace
