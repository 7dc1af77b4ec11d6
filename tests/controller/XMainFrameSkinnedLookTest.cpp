// The room's windows in the skin's look: the control bar's buttons show their tips in the
// skinned hint, and the participant list and the settings page scroll with skinned bars.
#include "support/LoopbackRoomFixture.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "login/DlgSysSet.h"
#include "login/DlgSysSetChild.h"
#include "room/DlgControlBar.h"
#include "room/DlgUserList.h"
#include "room/MyTreeCtrl.h"
#include "room/QVClientDlg.h"
#include "ui/QvPngButton.h"
#include "ui/SkinScrollBar.h"
#include "ui/SkinScrollWnd.h"
#include "ui/XETip.h"
#include "ui/XETipMidWnd.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using SkinnedLookTest = XMainFrameRoomTest;

// Two of the scenario's simulated participants.

void Click(QWidget *widget, QPoint at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

} // namespace

TEST_F(SkinnedLookTest, ControlBarButtonsShowTheirTipsInTheSkinnedHint)
{
    CQvPngButton *settings = m_room->GetControlBar()->Button(CDlgControlBar::IdSettings);
    ASSERT_NE(settings, nullptr);
    ASSERT_FALSE(settings->toolTip().isEmpty());
    const QPointF inside(2, 2);
    QEnterEvent enter(inside, inside, settings->mapToGlobal(inside));
    QCoreApplication::sendEvent(settings, &enter);
    CXETip *tip = settings->GetTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return tip->IsVisible(); }, 30000));
    EXPECT_EQ(tip->MiddleWnd()->GetText(), settings->toolTip());
    // Beside the button, never over it (under the pointer).
    EXPECT_FALSE(tip->MiddleWnd()->geometry().intersects(
        QRect(settings->mapToGlobal(QPoint(0, 0)), settings->size())));
    const QImage middle = Picture::Save(tip->MiddleWnd()->grab().toImage(),
                                        QStringLiteral("room-settings-tip.png"));
    EXPECT_TRUE(Picture::HasColour(middle, middle.rect(), QColor(0xFF, 0xFB, 0xE6), 2));
    EXPECT_TRUE(Picture::HasColour(middle, middle.rect(), Qt::black, 90));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(settings, &leave);
    EXPECT_FALSE(tip->IsVisible());
}

TEST_F(SkinnedLookTest, ListAndSettingsScrollWithSkinnedBars)
{
    CConfigManger::Instance().LoadLanguage();
    // The participant list: its tree sits in a skinned frame whose bar shows once the rows
    // overflow a short list.
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_list->TreeHasUser(kAlice) && m_list->TreeHasUser(kBob); }, 10000));
    CSkinScrollWnd *frame = CSkinScrollWnd::FrameOf(m_list->MainTree());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->VerticalBar()->GetBitmap(), nullptr);
    m_list->show();
    // Room under the header and the speakers pane for about three rows.
    m_list->resize(std::max(m_list->width(), Scaled(240)),
                   Scaled(260) + Scaled(CMyTreeCtrl::kRowHeight * 3));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return frame->VerticalBar()->isVisible(); }, 10000))
        << "rows " << m_list->MainTree()->Model().VisibleNodes().size() << ", frame "
        << frame->height() << " high";
    const QImage listShot = Picture::Shot(*m_list, QStringLiteral("userlist-scrollbar.png"));
    const QRect bar = Picture::RectIn(frame->VerticalBar(), m_list);
    const QRect thumb =
        frame->VerticalBar()->PartRect(SB_THUMBTRACK, true).translated(bar.topLeft());
    ASSERT_GT(thumb.height(), 0);
    EXPECT_TRUE(Picture::Near(listShot.pixelColor(thumb.center()), QColor(0xC1, 0xC7, 0xCF), 6));
    // Its down arrow scrolls the tree.
    Click(frame->VerticalBar(), QPoint(frame->VerticalBar()->Thickness() / 2,
                                       frame->VerticalBar()->height() - 2));
    EXPECT_GT(m_list->MainTree()->verticalScrollBar()->value(), 0);

    // The settings window of the room scrolls its page with the frame's skinned bar.
    CDlgSysSet *settings = m_room->GetSysSetDialog();
    ASSERT_NE(settings, nullptr);
    settings->ShowCentered();
    CSkinScrollBar *pageBar = settings->ScrollBar();
    ASSERT_NE(pageBar->GetBitmap(), nullptr);
    EXPECT_TRUE(pageBar->isVisible());
    Click(pageBar, QPoint(pageBar->Thickness() / 2, pageBar->height() - 2));
    EXPECT_EQ(settings->Page()->Position(), Scaled(5));
    settings->hide();
}
