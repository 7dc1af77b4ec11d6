#include "support/FakeModules.h"
#include "support/FakeScreenPlayHost.h"
#include "support/PictureCheck.h"

#include "foundation/AppSettings.h"
#include "interfaces/IScreenShare.h"
#include "media/VideoFrame.h"
#include "media/VideoMessages.h"
#include "platform/WindowMessage.h"
#include "video/DlgScreenPlay.h"
#include "video/ScreenFit.h"
#include "video/ScreenInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

QString Hex(const ScreenControlMessage &message)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(&message), sizeof(message)).toHex());
}

} // namespace

// Golden table: the remote pixel under a client point, by fit mode, and the rectangle the
// picture is drawn into. Margins and points past the picture name its nearest edge pixel; with
// either size empty there is nothing to name.
TEST(ScreenFitTest, ClientPointsMapToTheRemotePixelsDrawnThere)
{
    struct Case
    {
        int fit;
        QSize client;
        QSize remote;
        QPoint scroll;
        QPoint point;
        std::optional<QPoint> remotePoint;
        QRect picture;
    };
    const Case cases[] = {
        // Keep the aspect ratio: 800 x 400 into 400 x 300 at half size, 50 pixels above.
        {0, {400, 300}, {800, 400}, {}, {100, 150}, QPoint(200, 200), {0, 50, 400, 200}},
        {0, {400, 300}, {800, 400}, {}, {10, 20}, QPoint(20, 0), {0, 50, 400, 200}},
        {0, {400, 300}, {800, 400}, {}, {399, 299}, QPoint(798, 399), {0, 50, 400, 200}},
        // A tall picture: 100 x 200 into 400 x 300 at 1.5, 125 pixels to the left.
        {0, {400, 300}, {100, 200}, {}, {200, 150}, QPoint(50, 100), {125, 0, 150, 300}},
        // One to one: a small picture is centred, a large one scrolled.
        {1, {400, 300}, {200, 100}, {}, {150, 120}, QPoint(50, 20), {100, 100, 200, 100}},
        {1, {400, 300}, {200, 100}, {}, {20, 20}, QPoint(0, 0), {100, 100, 200, 100}},
        {1, {400, 300}, {800, 600}, {30, 40}, {10, 20}, QPoint(40, 60), {-30, -40, 800, 600}},
        {1, {400, 300}, {800, 600}, {400, 300}, {399, 299}, QPoint(799, 599), {-400, -300, 800, 600}},
        // Stretch.
        {2, {400, 300}, {800, 600}, {}, {100, 150}, QPoint(200, 300), {0, 0, 400, 300}},
        {2, {400, 300}, {200, 100}, {}, {399, 299}, QPoint(199, 99), {0, 0, 400, 300}},
        // Nothing known yet, or no room to show it.
        {0, {400, 300}, {0, 0}, {}, {10, 10}, std::nullopt, {}},
        {1, {400, 300}, {0, 100}, {}, {10, 10}, std::nullopt, {}},
        {2, {0, 0}, {800, 600}, {}, {0, 0}, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "fit " << c.fit << " client " << c.client.width()
                                        << "x" << c.client.height() << " remote "
                                        << c.remote.width() << "x" << c.remote.height()
                                        << " point " << c.point.x() << "," << c.point.y());
        const std::optional<QPoint> got =
            ScreenFit::ClientToRemote(c.fit, c.client, c.remote, c.scroll, c.point);
        ASSERT_EQ(got.has_value(), c.remotePoint.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.remotePoint);
        }
        EXPECT_EQ(ScreenFit::PictureRect(c.fit, c.client, c.remote, c.scroll), c.picture);
    }
}

// A scripted sequence of mouse, wheel and keys: the exact 12 bytes of each message, repeats
// left out, and nothing at all before control is granted or after it ends.
TEST(ScreenInputTest, ScriptedInputGivesTheRemoteControlMessages)
{
    CScreenInput input;
    EXPECT_FALSE(input.Mouse(ScreenControl::kLeftDown, 5, 5));
    EXPECT_FALSE(input.Wheel(true));
    EXPECT_FALSE(input.Key(true, 0x41)) << "a keystroke left without the grant";

    input.SetEnabled(true);
    const auto step = [&](std::optional<ScreenControlMessage> message) {
        return message ? Hex(*message) : QStringLiteral("-");
    };
    const QStringList sent = {
        step(input.Mouse(ScreenControl::kMouseMove, 300, 200)),
        step(input.Mouse(ScreenControl::kMouseMove, 300, 200)),
        step(input.Mouse(ScreenControl::kLeftDown, 300, 200)),
        step(input.Mouse(ScreenControl::kLeftUp, 300, 200)),
        step(input.Mouse(ScreenControl::kMouseMove, 300, 200)),
        step(input.Wheel(true)),
        step(input.Wheel(true)),
        step(input.Wheel(false)),
        step(input.Key(true, CScreenInput::VirtualKey(Qt::Key_A))),
        step(input.Key(false, CScreenInput::VirtualKey(Qt::Key_A))),
        step(input.Key(true, CScreenInput::VirtualKey(Qt::Key_Return))),
        step(input.Key(true, CScreenInput::VirtualKey(Qt::Key_unknown))),
        step(input.Mouse(ScreenControl::kRightDouble, 7, 9)),
    };
    const QStringList expected = {
        QStringLiteral("020200022c010000c8000000"),
        QStringLiteral("-"),
        QStringLiteral("020201022c010000c8000000"),
        QStringLiteral("020202022c010000c8000000"),
        QStringLiteral("020200022c010000c8000000"),
        QStringLiteral("02020a0201000000c8000000"),
        QStringLiteral("02020a0201000000c8000000"),
        QStringLiteral("02020a0200000000c8000000"),
        QStringLiteral("0201000141000000c8000000"),
        QStringLiteral("0201010141000000c8000000"),
        QStringLiteral("020100010d000000c8000000"),
        QStringLiteral("-"),
        QStringLiteral("020206020700000009000000"),
    };
    EXPECT_EQ(sent, expected);

    input.SetEnabled(false);
    EXPECT_FALSE(input.Mouse(ScreenControl::kMouseMove, 1, 1));
    EXPECT_FALSE(input.Key(false, 0x41));
}

TEST(ScreenInputTest, QtKeysTakeTheirVirtualKeys)
{
    const std::pair<int, std::uint32_t> keys[] = {
        {Qt::Key_A, 0x41},      {Qt::Key_Z, 0x5A},        {Qt::Key_0, 0x30},
        {Qt::Key_9, 0x39},      {Qt::Key_F1, 0x70},       {Qt::Key_F12, 0x7B},
        {Qt::Key_Return, 0x0D}, {Qt::Key_Escape, 0x1B},   {Qt::Key_Backspace, 0x08},
        {Qt::Key_Left, 0x25},   {Qt::Key_Down, 0x28},     {Qt::Key_Shift, 0x10},
        {Qt::Key_Control, 0x11}, {Qt::Key_Delete, 0x2E},  {Qt::Key_Exclam, 0x31},
        {Qt::Key_Slash, 0xBF},  {Qt::Key_unknown, 0},
    };
    for (const auto &[key, code] : keys)
        EXPECT_EQ(CScreenInput::VirtualKey(key), code) << "Qt key 0x" << std::hex << key;
}

namespace {

// The viewer on a fake library: a 400 x 300 window receiving an 800 x 600 picture with a red
// square at (600, 400)-(699, 499) on grey.
class ScreenPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedFit = g_AppInfo.bAutoScreen;
        g_AppInfo.bAutoScreen = 0;
        m_host.screen = &m_screen;
        m_view.SetHost(&m_host);
        m_view.resize(400, 300);
        m_view.show();
        m_picture = QImage(800, 600, QImage::Format_RGB32);
        m_picture.fill(QColor(0x80, 0x80, 0x80));
        QPainter(&m_picture).fillRect(600, 400, 100, 100, Qt::red);
    }
    void TearDown() override { g_AppInfo.bAutoScreen = m_savedFit; }

    void Deliver()
    {
        m_view.Dispatch(Message{WM_SCREEN_REMOTE_SIZE, WPARAM(800), LPARAM(600)});
        CVideoFrame frame;
        frame.image = m_picture;
        frame.mediaId = 1024;
        const std::unique_ptr<MessageData> data = MakeMessageData(std::move(frame));
        Message message{WM_VIDEO_FRAME, 1024, 0};
        message.data = data.get();
        m_view.Dispatch(message);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(type, QPointF(at), m_view.mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(&m_view, &event);
    }
    void Key(QEvent::Type type, int key)
    {
        QKeyEvent event(type, key, Qt::NoModifier);
        QApplication::sendEvent(&m_view, &event);
    }
    QStringList Sent() const { return m_screen.calls.filter(QStringLiteral("Send ")); }

    std::uint8_t m_savedFit = 0;
    FakeScreenShare m_screen;
    FakeScreenPlayHost m_host;
    CDlgScreenPlay m_view{nullptr};
    QImage m_picture;
};

} // namespace

// Each fit mode draws the picture where input maps: the red square sits at the client points
// that name its remote pixels. Screenshots for a person to look at.
TEST_F(ScreenPlayTest, EachFitModeShowsTheSquareWhereItsPixelsMap)
{
    Deliver();
    struct Mode
    {
        std::uint8_t fit;
        const char *shot;
        QPoint square;   // a client point inside the red square
        QPoint outside;  // one on the grey picture
    };
    const Mode modes[] = {
        {0, "screenplay_fit0_keep_aspect.png", {325, 225}, {100, 100}},
        // Scrolled to the end: remote (400, 316) at the top left corner.
        {1, "screenplay_fit1_one_to_one.png", {250, 120}, {10, 10}},
        {2, "screenplay_fit2_stretch.png", {325, 225}, {100, 100}},
    };
    for (const Mode &mode : modes) {
        SCOPED_TRACE(mode.shot);
        m_view.SetFitMode(mode.fit);
        if (mode.fit == 1) {
            m_view.HorizontalBar()->setValue(10000);
            m_view.VerticalBar()->setValue(10000);
            EXPECT_EQ(m_view.ScrollPos(), QPoint(400, 600 - (300 - CDlgScreenPlay::kBarWidth)));
        }
        const QImage shot = Picture::Shot(m_view, QString::fromLatin1(mode.shot));
        EXPECT_TRUE(Picture::Near(shot.pixelColor(mode.square), Qt::red, 8));
        EXPECT_TRUE(Picture::Near(shot.pixelColor(mode.outside), QColor(0x80, 0x80, 0x80), 8));
        const std::optional<QPoint> remote = m_view.ClientToRemote(mode.square);
        ASSERT_TRUE(remote);
        EXPECT_EQ(m_picture.pixelColor(*remote), QColor(Qt::red));
    }
    EXPECT_TRUE(m_screen.calls.contains(QStringLiteral("SetFitMode 2")));
    EXPECT_TRUE(m_screen.calls.contains(QStringLiteral("Paint 0 0 0")));
}

TEST_F(ScreenPlayTest, OneToOneShowsScrollBarsOnlyWhereThePictureIsLarger)
{
    m_view.SetFitMode(1);
    struct Case
    {
        QSize remote;
        bool horizontal;
        bool vertical;
        QSize page;
    };
    const Case cases[] = {
        {{200, 100}, false, false, {200, 100}},
        {{800, 200}, true, false, {400, 200}},
        {{300, 600}, false, true, {300, 300}},
        {{800, 600}, true, true, {400, 300 - CDlgScreenPlay::kBarWidth}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.remote.width() << "x" << c.remote.height());
        m_view.OnInitScrollbars(c.remote.width(), c.remote.height());
        EXPECT_EQ(m_view.HorizontalBar()->isVisibleTo(&m_view), c.horizontal);
        EXPECT_EQ(m_view.VerticalBar()->isVisibleTo(&m_view), c.vertical);
        EXPECT_EQ(m_view.PageSize(), c.page);
        EXPECT_EQ(m_view.ScrollPos(), QPoint(0, 0));
    }
    // An arrow of a bar moves by two pixels, back and forth.
    m_view.VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    m_view.HorizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(m_view.ScrollPos(), QPoint(2, 2));
    m_view.VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(m_view.ScrollPos(), QPoint(2, 0));
    // Scrolling stops at the picture's end.
    m_view.VerticalBar()->setValue(10000);
    EXPECT_EQ(m_view.ScrollPos().y(), 600 - (300 - CDlgScreenPlay::kBarWidth));
    // Other fit modes never show bars.
    m_view.SetFitMode(0);
    EXPECT_FALSE(m_view.HorizontalBar()->isVisibleTo(&m_view));
    EXPECT_FALSE(m_view.VerticalBar()->isVisibleTo(&m_view));
}

// Mouse and keys reach the library as 12-byte messages only while control is granted; without
// it a press drags the room window instead, and typing sends nothing.
TEST_F(ScreenPlayTest, InputIsSentOnlyWhileControlIsGranted)
{
    Deliver();
    Mouse(QEvent::MouseMove, {100, 150});
    Mouse(QEvent::MouseButtonPress, {100, 150});
    Key(QEvent::KeyPress, Qt::Key_P);
    Key(QEvent::KeyRelease, Qt::Key_P);
    EXPECT_TRUE(Sent().isEmpty()) << Sent().join(' ').toStdString();
    EXPECT_EQ(m_host.drags, 1);

    m_view.SetControlMode(1);
    // (100, 150) in the 400 x 300 window is the remote pixel (200, 300).
    Mouse(QEvent::MouseMove, {100, 150});
    Mouse(QEvent::MouseMove, {100, 150});
    Mouse(QEvent::MouseButtonPress, {100, 150});
    Mouse(QEvent::MouseButtonRelease, {100, 150});
    Key(QEvent::KeyPress, Qt::Key_P);
    Key(QEvent::KeyRelease, Qt::Key_P);
    QWheelEvent wheel(QPointF(10, 10), m_view.mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m_view, &wheel);
    EXPECT_EQ(Sent(), (QStringList{
                          QStringLiteral("Send 02020002c80000002c010000"),
                          QStringLiteral("Send 02020102c80000002c010000"),
                          QStringLiteral("Send 02020202c80000002c010000"),
                          QStringLiteral("Send 0201000150000000" "2c010000"),
                          QStringLiteral("Send 0201010150000000" "2c010000"),
                          QStringLiteral("Send 02020a0200000000" "2c010000"),
                      }));
    EXPECT_EQ(m_host.drags, 1);

    m_view.SetControlMode(0);
    m_screen.calls.clear();
    Mouse(QEvent::MouseMove, {120, 150});
    Key(QEvent::KeyPress, Qt::Key_Q);
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(ScreenPlayTest, WithoutALibraryNothingIsSentAndPaintingStillWorks)
{
    m_host.screen = nullptr;
    Deliver();
    m_view.SetControlMode(1);
    Mouse(QEvent::MouseMove, {100, 150});
    m_view.HandleFullDlg(true);
    m_view.HandleFullDlg(false);
    EXPECT_TRUE(m_screen.calls.isEmpty());
    EXPECT_TRUE(Picture::Near(m_view.grab().toImage().pixelColor(100, 100),
                              QColor(0x80, 0x80, 0x80), 8));
}

// Leaving full screen while a screen is viewed shows the hint and the refresh button, which
// lays the room out again; otherwise they stay hidden.
TEST_F(ScreenPlayTest, LeavingFullScreenWhileViewingShowsTheHint)
{
    Deliver();
    m_view.HandleFullDlg(true);
    EXPECT_TRUE(m_view.IsFull());
    EXPECT_FALSE(m_view.HintLabel()->isVisibleTo(&m_view));
    EXPECT_TRUE(m_screen.calls.contains(QStringLiteral("Paint 0 0 1")));
    m_view.HandleFullDlg(false);
    EXPECT_TRUE(m_view.HintLabel()->isVisibleTo(&m_view));
    auto *refresh = m_view.findChild<QAbstractButton *>();
    ASSERT_NE(refresh, nullptr);
    refresh->click();
    EXPECT_EQ(m_host.relayouts, 1);
    m_host.state = 0;
    m_view.HandleFullDlg(false);
    EXPECT_FALSE(m_view.HintLabel()->isVisibleTo(&m_view));
}
