/*
 * Tests the three-piece hint from its parts up to its use: first the rectangle arithmetic, then a
 * tip driven directly by Show and Hide, then buttons that bring it up through pointer events. The
 * fixture tests each build a tip of their own, while the button test works on the process-wide
 * instance, so each of its steps has to leave that hint hidden for the next. Enter, leave and
 * mouse events are sent straight to the button, and only the waits let timers run. The last test
 * ends the application in a child process, because the test process could not go on without it.
 */
#include "UiTestSupport.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"
#include "foundation/DisplayScale.h"
#include "ui/ButtonCheck.h"
#include "ui/ControlNotify.h"
#include "ui/HoverTip.h"
#include "ui/QvPngButton.h"
#include "ui/XETip.h"
#include "ui/XETipLayout.h"
#include "ui/XETipMidWnd.h"
#include "ui/XETipWndBase.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(XETipLayout, ThreePiecesSideBySide)
{
    // The text width goes in as measured and is not scaled again; only the caps and the height
    // are. Where Scaled(3) is 3 and Scaled(20) is 20, the pieces start at x 100, 103 and 183, with
    // no gap or overlap.
    const XETipLayout l = XETipLayout::Compute(QPoint(100, 50), 80);
    EXPECT_EQ(l.left, QRect(100, 50, Scaled(3), Scaled(20)));
    EXPECT_EQ(l.middle, QRect(100 + Scaled(3), 50, 80, Scaled(20)));
    EXPECT_EQ(l.right, QRect(100 + Scaled(3) + 80, 50, Scaled(3), Scaled(20)));
}

// Gives each test a fresh tip with three images. The images are declared before the tip because
// members are destroyed in reverse order, so the pointers handed to Create stay valid for as long
// as the tip lives.
class XETipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiTest::EnsureFonts();
        // A fatal failure here makes the framework skip the test body, so the tests can use the
        // three windows without checking them first.
        ASSERT_TRUE(m_tip.Create(&m_left, &m_middle, &m_right));
    }

    QImage m_left = UiTest::SolidImage(QColor(80, 80, 80), QSize(3, 20));
    QImage m_middle = UiTest::SolidImage(QColor(255, 255, 225), QSize(10, 20));
    QImage m_right = UiTest::SolidImage(QColor(80, 80, 80), QSize(3, 20));
    CXETip m_tip;
};

TEST_F(XETipTest, ShowPlacesThePiecesAroundTheText)
{
    const QString text = QStringLiteral("Start sharing");
    m_tip.Show(200, 120, text);
    ASSERT_TRUE(m_tip.IsVisible());
    // The expected width comes from the same measuring function as the tip's, so the test holds
    // for whatever font is in use and checks the placing alone.
    const XETipLayout expected = XETipLayout::Compute(QPoint(200, 120), CXETip::GetTextExtent(text));
    EXPECT_EQ(m_tip.LeftWnd()->geometry(), expected.left);
    EXPECT_EQ(m_tip.MiddleWnd()->geometry(), expected.middle);
    EXPECT_EQ(m_tip.RightWnd()->geometry(), expected.right);
    EXPECT_EQ(m_tip.MiddleWnd()->GetText(), text);

    // A new place and text move all three.
    const QString other = QStringLiteral("Stop");
    // There is no Hide in between: Show on a tip that is already visible has to place it anew.
    m_tip.Show(10, 20, other);
    const XETipLayout moved = XETipLayout::Compute(QPoint(10, 20), CXETip::GetTextExtent(other));
    EXPECT_EQ(m_tip.LeftWnd()->geometry(), moved.left);
    EXPECT_EQ(m_tip.MiddleWnd()->geometry(), moved.middle);
    EXPECT_EQ(m_tip.RightWnd()->geometry(), moved.right);
    EXPECT_EQ(m_tip.MiddleWnd()->GetText(), other);
}

TEST_F(XETipTest, HideKeepsTheWindowsForTheNextShow)
{
    m_tip.Show(50, 50, QStringLiteral("Hint"));
    m_tip.Hide();
    EXPECT_FALSE(m_tip.IsVisible());
    // Hiding empties the middle piece and shrinks it to nothing but keeps the window objects. This
    // assertion is fatal because the next lines go through these pointers.
    ASSERT_NE(m_tip.LeftWnd(), nullptr);
    EXPECT_TRUE(m_tip.MiddleWnd()->GetText().isEmpty());
    EXPECT_EQ(m_tip.MiddleWnd()->size(), QSize(0, 0));
    m_tip.Show(60, 60, QStringLiteral("Again"));
    EXPECT_TRUE(m_tip.IsVisible());
}

TEST_F(XETipTest, EmptyTextShowsNothing)
{
    m_tip.Show(50, 50, QString());
    EXPECT_FALSE(m_tip.IsVisible());
}

TEST_F(XETipTest, WideTextIsNotClipped)
{
    // 400 wide letters make a line far longer than usual screens, so a width limited to the screen
    // would show up as a mismatch.
    const QString text(400, QLatin1Char('M'));
    m_tip.Show(0, 0, text);
    EXPECT_EQ(m_tip.MiddleWnd()->width(), CXETip::GetTextExtent(text));
}

TEST_F(XETipTest, Screenshot)
{
    CXETip plain;
    // Create has to succeed without images too; the second row of the picture shows what such a
    // tip looks like.
    ASSERT_TRUE(plain.Create(nullptr, nullptr, nullptr));
    const QString text = QStringLiteral("Mute all participants");
    QImage sheet(360, 70, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 10;
    for (CXETip *tip : {&m_tip, &plain}) {
        // Both tips can use the same place, since the picture is put together from the grabbed
        // widgets and not read from the screen.
        tip->Show(0, 0, text);
        int x = 10;
        // The casts give the braced list a single element type, which the loop needs to go over
        // the pieces.
        for (QWidget *piece : {static_cast<QWidget *>(tip->LeftWnd()),
                               static_cast<QWidget *>(tip->MiddleWnd()),
                               static_cast<QWidget *>(tip->RightWnd())}) {
            painter.drawPixmap(x, y, piece->grab());
            x += piece->width();
        }
        y += 30;
    }
    painter.end();
    Picture::Save(sheet, QStringLiteral("tooltip.png"));
    // The text in the middle piece of both tips.
    for (int row : {10, 40})
        EXPECT_TRUE(Picture::HasColour(sheet, QRect(10 + Scaled(3), row, 120, 20), Qt::black, 80))
            << row;
    // Left cap image, then the middle image.
    EXPECT_EQ(sheet.pixelColor(11, 12), QColor(80, 80, 80));
    // The caps are drawn from x 10, so x 11 above lies in the left cap, and one pixel past its
    // scaled width lies in the middle piece. Row 12 is two below the top of the first tip, the one
    // with images.
    EXPECT_EQ(sheet.pixelColor(10 + Scaled(3) + 1, 12), QColor(255, 255, 225));
}

// A button given a tip (setToolTip or SetTipText) shows it in the skinned hint once the pointer
// has rested on it for the desktop's tip delay, above the button so that it never covers the
// pointer, and the hint takes no input; the desktop's own tip never shows.
// The hint goes above its widget, below it where the screen ends above, and stays on the
// screen sideways; it never covers the widget the pointer is on.
TEST(HoverTipPlace, AboveTheWidgetElseBelowInsideTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    const QSize tip(100, 20);
    // The third anchor has only 10 pixels above it, too few for a tip 20 high, so the tip goes
    // below the anchor's end at 10 + 24 = 34. The fourth would run to x 860 and is pushed back to
    // 800 - 100 = 700; the fifth starts at -30 and is moved to 0.
    const struct
    {
        QRect anchor;
        int xOffset;
        QPoint expected;
    } cases[] = {
        {QRect(200, 300, 40, 24), 0, QPoint(200, 300 - CHoverTip::kGap - 20)},
        {QRect(200, 300, 60, 24), 20, QPoint(220, 300 - CHoverTip::kGap - 20)},
        {QRect(200, 10, 40, 24), 0, QPoint(200, 34 + CHoverTip::kGap)},
        {QRect(760, 300, 40, 24), 0, QPoint(700, 300 - CHoverTip::kGap - 20)},
        {QRect(-30, 300, 40, 24), 0, QPoint(0, 300 - CHoverTip::kGap - 20)},
    };
    for (const auto &c : cases) {
        const QPoint at = CHoverTip::Place(c.anchor, c.xOffset, tip, screen);
        EXPECT_EQ(at, c.expected) << c.anchor.x() << "," << c.anchor.y();
        // These two hold for every row, whichever side the tip ends up on.
        EXPECT_FALSE(QRect(at, tip).intersects(c.anchor));
        EXPECT_TRUE(screen.contains(QRect(at, tip)));
    }
}

TEST(ButtonTips, ShowTheSkinnedHintOnceThePointerRests)
{
    UiTest::EnsureFonts();
    QWidget window;
    window.resize(Scaled(300), Scaled(120));
    auto *png = new CQvPngButton(&window, 1001);
    // The top at 40 leaves room above the buttons for a hint 20 high and its gap, both buttons
    // being in the same row.
    png->setGeometry(Scaled(20), Scaled(40), Scaled(60), Scaled(24));
    auto *check = new CButtonCheck(&window, 1002);
    check->setGeometry(Scaled(120), Scaled(40), Scaled(60), Scaled(24));
    window.show();

    const struct
    {
        QAbstractButton *button;
        QString text;
        // A function and not a pointer, so that the tip is looked up only after the pointer has
        // entered the button.
        std::function<CXETip *()> tip;
    } cases[] = {
        {png, QStringLiteral("System settings"), [png] { return png->GetTip(); }},
        {check, QStringLiteral("Mute"), [] { return &CXETip::Instance(); }},
    };
    for (const auto &c : cases) {
        c.button->setToolTip(c.text);
        const QPointF inside(5, 5);
        QEnterEvent enter(inside, inside, c.button->mapToGlobal(inside));
        QCoreApplication::sendEvent(c.button, &enter);
        CXETip *tip = c.tip();
        ASSERT_NE(tip, nullptr) << c.text.toStdString();
        // No event loop has run since the enter event was sent, so a delay timer cannot have fired
        // yet.
        EXPECT_FALSE(tip->IsVisible()) << "shown before the pointer rested";
        // The 30 seconds are only an upper limit for slow machines.
        ASSERT_TRUE(TestSupport::WaitFor([&] { return tip->IsVisible(); }, 30000))
            << c.text.toStdString();
        const QRect button(c.button->mapToGlobal(QPoint(0, 0)), c.button->size());
        const QRect hint = tip->LeftWnd()->geometry().united(tip->RightWnd()->geometry());
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a hint at y 100
        // with height 20 has its bottom at 119 and ends at 120, where the gap begins.
        EXPECT_EQ(hint.bottom() + 1 + CHoverTip::kGap, button.top());
        EXPECT_EQ(hint.left(), button.left());
        for (QWidget *piece : {static_cast<QWidget *>(tip->LeftWnd()),
                               static_cast<QWidget *>(tip->MiddleWnd()),
                               static_cast<QWidget *>(tip->RightWnd())})
            EXPECT_TRUE(piece->windowFlags() & Qt::WindowTransparentForInput);
        EXPECT_EQ(tip->MiddleWnd()->GetText(), c.text);
        // This is the event Qt itself sends to ask for a tooltip; a true result means that it was
        // handled.
        QHelpEvent help(QEvent::ToolTip, inside.toPoint(), c.button->mapToGlobal(inside.toPoint()));
        EXPECT_TRUE(QCoreApplication::sendEvent(c.button, &help)) << "the desktop tip is taken";

        // The hint in the skin's colours with the text on it.
        QImage sheet(Scaled(20) + tip->MiddleWnd()->width(), Scaled(20), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        int x = 0;
        for (QWidget *piece : {static_cast<QWidget *>(tip->LeftWnd()),
                               static_cast<QWidget *>(tip->MiddleWnd()),
                               static_cast<QWidget *>(tip->RightWnd())}) {
            painter.drawPixmap(x, 0, piece->grab());
            x += piece->width();
        }
        painter.end();
        const QImage shot = Picture::Save(
            sheet, QStringLiteral("button-tip-%1.png").arg(GetDlgCtrlID(c.button)));
        const QRect middle(tip->LeftWnd()->width(), 0, tip->MiddleWnd()->width(),
                           tip->MiddleWnd()->height());
        // The background must fill more than half of the middle piece, which leaves the rest for
        // the glyphs and their smoothed edges.
        EXPECT_GT(Picture::Share(shot, middle, QColor(0xFF, 0xFB, 0xE6), 2), 0.5);
        EXPECT_TRUE(Picture::HasColour(shot, middle, Qt::black, 90));
        EXPECT_TRUE(Picture::HasColour(shot, QRect(0, 0, tip->LeftWnd()->width(), Scaled(20)),
                                       QColor(0xE5, 0xC8, 0x6B), 8));

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(c.button, &leave);
        EXPECT_FALSE(tip->IsVisible());

        // A press before the delay ends keeps it hidden.
        QCoreApplication::sendEvent(c.button, &enter);
        QMouseEvent press(QEvent::MouseButtonPress, inside, c.button->mapToGlobal(inside),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.button, &press);
        // The buttons argument is the state after the event, so a release of the only held button
        // carries none.
        QMouseEvent release(QEvent::MouseButtonRelease, inside, c.button->mapToGlobal(inside),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.button, &release);
        // To show that nothing comes up, the wait has to outlast the delay; twice its length gives
        // a late timer time to fire.
        EXPECT_FALSE(TestSupport::WaitFor([&] { return tip->IsVisible(); },
                                          CHoverTip::DelayMs() * 2))
            << "shown after a press";
        QCoreApplication::sendEvent(c.button, &leave);

        // Without a tip nothing shows.
        c.button->setToolTip(QString());
        QCoreApplication::sendEvent(c.button, &enter);
        EXPECT_FALSE(TestSupport::WaitFor([&] { return tip->IsVisible(); },
                                          CHoverTip::DelayMs() * 2));
        QCoreApplication::sendEvent(c.button, &leave);
    }
    // Both kinds of button show the one hint of the process; a hint that shows goes away
    // with the button that showed it.
    EXPECT_EQ(png->GetTip(), &CXETip::Instance());
    // The loop cleared the tip text, so it is set again. The hint must be seen showing before the
    // button is deleted, or the last check would pass without proving anything.
    png->setToolTip(QStringLiteral("System settings"));
    const QPointF inside(5, 5);
    QEnterEvent enter(inside, inside, png->mapToGlobal(inside));
    QCoreApplication::sendEvent(png, &enter);
    ASSERT_TRUE(TestSupport::WaitFor([] { return CXETip::Instance().IsVisible(); }, 30000));
    // No leave event comes first, so the deletion alone has to hide the hint. Deleting a child
    // also takes it off its parent's list, so the window does not delete it again.
    delete png;
    EXPECT_FALSE(CXETip::Instance().IsVisible());
}

} // namespace

// The process-wide hint is destroyed at the process's end, after main's application object: its
// windows must be left alone then, not deleted without an application.
TEST(XETipDeathTest, TheProcessWideHintEndsQuietlyAfterTheApplication)
{
    // In this style the child process starts the test program afresh instead of only forking, so
    // it does not inherit the threads or the hint state of earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of static objects but does not unwind main's stack, so an
    // application object there is not destroyed twice. A crash in the hint's destructor would end
    // the child by a signal and not with code 0.
    EXPECT_EXIT(
        {
            UiTest::EnsureFonts();
            const QImage piece(3, 20, QImage::Format_ARGB32);
            CXETip::Instance().Create(&piece, &piece, &piece);
            CXETip::Instance().Show(10, 10, QStringLiteral("Mute"));
            qApp->~QCoreApplication();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
