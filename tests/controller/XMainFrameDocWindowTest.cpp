#include "support/LoopbackRoomFixture.h"
#include "support/PictureCheck.h"

#include "controller/XMainFrameVideo.h"
#include "docshare/DlgDoc.h"
#include "docshare/DlgDocControl.h"
#include "docshare/DlgDocPageTab.h"
#include "docshare/DlgDocTool.h"
#include "docshare/DlgFrame.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "room/DlgControlBar.h"
#include "room/DlgFullDockX.h"
#include "room/DlgPopShare.h"
#include "ui/ButtonCheck.h"
#include "ui/DocPageBtn.h"
#include "ui/DlgPopSwitch.h"
#include "ui/QVEditEx.h"
#include "ui/QvPngButton.h"
#include "video/XLayoutManager.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// The chair (presenter) in the open conference shares documents through the room.
class DocWindowRoomTest : public XMainFrameLoopbackTest
{
protected:
    // The pictures show the room's texts.
    static void SetUpTestSuite() { CConfigManger::Instance().LoadLanguage(); }

    void SetUp() override
    {
        XMainFrameLoopbackTest::SetUp();
        ASSERT_EQ(LogIn(QStringLiteral("chair"), QStringLiteral("chair123"), 2), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        m_room = m_frame->GetRoomWindow();
        ASSERT_NE(m_room, nullptr);
        ASSERT_TRUE(m_frame->IsConfMode2());
        // As the room's start of work does: the document server's log-in.
        ASSERT_EQ(m_frame->LoginDocServer(), 0);
        m_room->SetMessageBox([](const QString &, const QString &, unsigned, unsigned, QWidget *,
                                 bool) { return IDOK; });
        m_doc = m_frame->GetDocWindow();
        ASSERT_NE(m_doc, nullptr) << "the video area's document window is the document window";
        m_bar = m_room->GetControlBar();
        ASSERT_NE(m_bar, nullptr);
    }

    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            DrainPostedEvents();
    }

    uint32_t OpenPdf()
    {
        const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
        EXPECT_TRUE(m_frame->ConvertDocument(pdf, 0, 0, true));
        TestSupport::WaitFor([&] { return !m_frame->GetDocPageTab()->UsedViews().empty(); });
        Settle();
        const std::vector<uint32_t> views = m_frame->GetDocPageTab()->UsedViews();
        return views.empty() ? 0 : views.back();
    }

    bool WaitForPage(int page)
    {
        return TestSupport::WaitFor([&] {
            Settle();
            return m_doc->PageStrip()->CurrentPage() == page;
        }, 30000);
    }

    CQVClientDlg *m_room = nullptr;
    CDlgDoc *m_doc = nullptr;
    CDlgControlBar *m_bar = nullptr;
};

} // namespace

TEST_F(DocWindowRoomTest, ThePageStripTurnsTheSharedDocumentAndTheTabsTakeTheBarsLowerRow)
{
    CDlgDocPageTab *tabs = m_frame->GetDocPageTab();
    ASSERT_EQ(m_bar->DocPageTab(), tabs) << "the bar holds the page tabs";
    // Without a document the room shows its videos: the tab strip and its title stay hidden,
    // out of the room title's row.
    EXPECT_FALSE(tabs->isVisible());
    // In a floating display mode the empty strip shows its title in the bar's lower row.
    m_room->SetFloatMode(2);
    ASSERT_TRUE(tabs->isVisible());
    EXPECT_TRUE(tabs->IsTitleShown());
    EXPECT_EQ(tabs->geometry(),
              QRect((m_bar->width() - Scaled(320)) / 5, m_bar->height() - Scaled(32),
                    m_bar->width() - (m_bar->width() - Scaled(320)) / 5 - Scaled(320) - Scaled(61),
                    Scaled(32)));
    m_room->SetFloatMode(0);
    EXPECT_FALSE(tabs->isVisible());

    const uint32_t viewId = OpenPdf();
    ASSERT_NE(viewId, 0u);
    CDlgDocControl *strip = m_doc->PageStrip();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->CountText(), QStringLiteral("/ 5"));
    EXPECT_EQ(strip->EditText(), QStringLiteral("1"));
    EXPECT_TRUE(strip->IsEditShown()) << "the presenter types pages";
    EXPECT_TRUE(strip->Button(CDlgDocControl::IdNext)->isEnabled());
    EXPECT_EQ(strip->geometry(), QRect(Scaled(47), 0, m_doc->width() - Scaled(47), Scaled(36) + 1));
    QWidget *view = m_doc->findChild<QWidget *>(QStringLiteral("DocView"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry().top(), Scaled(36) + 1) << "the view lies below the strip";

    // The strip's next button, a typed page and the page keys turn the document.
    strip->Button(CDlgDocControl::IdNext)->click();
    EXPECT_TRUE(WaitForPage(2));
    strip->PageEdit()->setText(QStringLiteral("4"));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(strip->PageEdit(), &out);
    EXPECT_TRUE(WaitForPage(4));
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QCoreApplication::sendEvent(m_doc, &pageUp);
    EXPECT_TRUE(WaitForPage(3));
    EXPECT_EQ(m_room->GetFramePanel()->Tool()->CurrentPage(), 3);

    // The tabs lie along the bar's bottom edge, below the room title, and the title text of
    // the empty strip gives way to the document's tab.
    ASSERT_TRUE(tabs->isVisible());
    const QRect tabRect = tabs->geometry();
    EXPECT_EQ(tabRect.top(), m_bar->height() - Scaled(32));
    EXPECT_EQ(tabRect.height(), Scaled(32));
    EXPECT_EQ(tabRect.right() + 1, m_bar->width() - Scaled(320) - Scaled(61));
    EXPECT_FALSE(tabs->IsTitleShown());
    ASSERT_NE(tabs->TabOf(viewId), nullptr);
    EXPECT_TRUE(tabs->TabOf(viewId)->isVisible());

    const QImage shot = Picture::Shot(*m_room, QStringLiteral("room-document-window.png"));
    // The strip shows its page number and count on its light band; the tab is drawn in the
    // bar's lower row while the title row above it keeps the room's dark band.
    const QRect stripArea = Picture::RectIn(strip, m_room);
    EXPECT_TRUE(Picture::HasColour(shot, stripArea, QColor(0xF8, 0xF8, 0xF8), 0));
    EXPECT_TRUE(Picture::ShowsDetail(shot, stripArea, 3));
    // The typed page stands dark in its edit.
    const QRect editArea = Picture::RectIn(strip->PageEdit(), m_room);
    EXPECT_GT(Picture::Share(shot, editArea, QColor(0x33, 0x33, 0x33), 40), 0.0)
        << qPrintable(Picture::Describe(editArea));
    const QRect tabArea = Picture::RectIn(tabs->TabOf(viewId), m_room);
    EXPECT_TRUE(Picture::ShowsDetail(shot, tabArea, 3));
    const QRect titleRow = Picture::RectIn(m_bar, m_room).adjusted(0, 0, 0, -(m_bar->height() - Scaled(30)));
    EXPECT_FALSE(titleRow.intersects(Picture::RectIn(tabs, m_room)));
}

TEST_F(DocWindowRoomTest, TheSharePanelsSwitchShowsAnotherOpenDocumentToEverybody)
{
    const uint32_t pdf = OpenPdf();
    ASSERT_NE(pdf, 0u);
    m_frame->NewWhiteboard();
    Settle();
    CDlgDocPageTab *tabs = m_frame->GetDocPageTab();
    ASSERT_EQ(tabs->UsedViews(), (std::vector<uint32_t>{1, pdf}));
    ASSERT_EQ(tabs->ActiveId(), 1u);

    m_room->GetFullDock()->Button(CDlgFullDockX::IdBoard)->click();
    CDlgPopShare *share = m_room->GetSharePanel();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return share->isVisible(); }));
    share->Press(CDlgPopShare::IdSwitch);
    CDlgPopSwitch *sub = share->SwitchPanel();
    ASSERT_TRUE(sub->isVisible());
    const std::vector<CButtonCheck *> items = sub->Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->text(), CDlgDocPageTab::BoardCaption());
    EXPECT_EQ(items[1]->text(), QStringLiteral("DocPages.pdf"));
    EXPECT_TRUE(items[0]->GetCheck() != 0) << "the board is shown";
    EXPECT_FALSE(items[1]->GetCheck() != 0);
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_EQ(sub->x(), share->geometry().right() + 1 + Scaled(2));
    EXPECT_EQ(sub->height(), Scaled(38 + 45));
    Picture::Shot(*sub, QStringLiteral("share-panel-document-switch.png"));

    // Choosing the document shows it in the room and tells the library, which tells the
    // other clients.
    const QPointF centre = QRectF(items[1]->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, items[1]->mapToGlobal(centre),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, items[1]->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(items[1], &press);
    QCoreApplication::sendEvent(items[1], &release);
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        Settle();
        return tabs->ActiveId() == pdf;
    }, 10000));
    EXPECT_FALSE(sub->isVisible());
    EXPECT_EQ(m_room->CurrentRecord().mainDisplay, 4);
    EXPECT_TRUE(WaitForPage(1));
    EXPECT_EQ(m_doc->PageStrip()->CountText(), QStringLiteral("/ 5"));
}
