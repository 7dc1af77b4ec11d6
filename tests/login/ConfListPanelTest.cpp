// The conference list's panel scrolls with the skinned bar at its right edge: the bar shows
// only while the entries overflow, drives the panel and follows the wheel.
#include "login/ConfListSearch.h"
#include "login/DlgConfListChild.h"

#include "support/PictureCheck.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/QvPngButton.h"
#include "ui/SkinScrollBar.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <climits>

namespace {

void Click(QWidget *widget, QPoint at, QPoint releaseAt)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    if (releaseAt != at) {
        QMouseEvent move(QEvent::MouseMove, releaseAt, widget->mapToGlobal(releaseAt),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, releaseAt, widget->mapToGlobal(releaseAt),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

TEST(ConfListPanel, SkinnedBarScrollsTheEntries)
{
    CConfigManger::Instance().LoadLanguage();
    CDlgConfListChild panel;
    panel.resize(Scaled(768), Scaled(ConfListGeometry::kRowHeight * 3));
    for (int i = 0; i < 3; ++i)
        panel.AddEntry(i, 20001 + i, 0, 0, QStringLiteral("Room %1").arg(i));
    panel.LayoutAll();
    panel.show();
    CSkinScrollBar *bar = panel.ScrollBar();
    EXPECT_FALSE(bar->isVisible()) << "three entries fit";

    for (int i = 3; i < 10; ++i)
        panel.AddEntry(i, 20001 + i, 0, 0, QStringLiteral("Room %1").arg(i));
    panel.LayoutAll();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(),
              QRect(panel.width() - Scaled(18), 0, Scaled(18), panel.height()));
    EXPECT_EQ(bar->ScrollInfo().nMax, ConfListGeometry::ScrollMax(10));
    EXPECT_EQ(int(bar->ScrollInfo().nPage), ConfListGeometry::kRowHeight);

    // The picture: the skin's thumb at the top of the track, the entries left of the bar.
    const QImage shot = Picture::Shot(panel, QStringLiteral("ConfListPanel.png"));
    const QRect thumb = bar->PartRect(SB_THUMBTRACK, true).translated(bar->pos());
    ASSERT_GT(thumb.height(), 0);
    EXPECT_TRUE(Picture::Near(shot.pixelColor(thumb.center()), QColor(0xC1, 0xC7, 0xCF), 6));
    EXPECT_LE(panel.ShownEntries().front()->JoinButton()->geometry().right(), bar->x() - 1);

    // Down arrow: one line; the track below the thumb: one page; the thumb to the end: the
    // last page.
    const QPoint down(bar->Thickness() / 2, bar->height() - 2);
    Click(bar, down, down);
    EXPECT_EQ(panel.ScrollOffset(), Scaled(5));
    const QPoint track(bar->Thickness() / 2, bar->PartRect(SB_PAGEDOWN).center().y());
    Click(bar, track, track);
    EXPECT_EQ(panel.ScrollOffset(), Scaled(5) + ConfListGeometry::kRowHeight);
    const QPoint grip = bar->PartRect(SB_THUMBTRACK).center();
    Click(bar, grip, QPoint(grip.x(), bar->height()));
    EXPECT_EQ(panel.ScrollOffset(), ConfListGeometry::ClampPosition(INT_MAX, 10));
    EXPECT_EQ(bar->ScrollInfo().nPos, panel.ScrollOffset());

    // The wheel moves the panel and the bar follows.
    QWheelEvent wheel(QPointF(10, 10), panel.mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&panel, &wheel);
    EXPECT_LT(panel.ScrollOffset(), ConfListGeometry::ClampPosition(INT_MAX, 10));
    EXPECT_EQ(bar->ScrollInfo().nPos, panel.ScrollOffset());
}

} // namespace
