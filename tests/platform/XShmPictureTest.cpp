#include "platform/XRequestFence.h"
#include "platform/XShmPicture.h"

#include "common/TestSupport.h"
#include "support/XvfbDisplay.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// An X server of the test's own with one white window, read back through the test's
// connection.
class XShmPictureOnX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString why = m_display.Start(320, 240); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        m_connection = m_display.Connection();
        XvfbDisplay::WindowLook look;
        look.width = 200;
        look.height = 150;
        m_window = m_display.CreateWindow(look);
    }

    // The window's pixels in `area`, 0xRRGGBB each.
    QImage Shown(const QRect &area)
    {
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window,
                                              std::int16_t(area.x()), std::int16_t(area.y()),
                                              std::uint16_t(area.width()),
                                              std::uint16_t(area.height()), ~0u),
                                nullptr),
            &std::free);
        if (!reply)
            return {};
        return QImage(xcb_get_image_data(reply.get()), area.width(), area.height(),
                      QImage::Format_RGB32)
            .copy();
    }

    XvfbDisplay m_display;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
};

} // namespace

// The picture lands where it is put, only inside the clip: what the clip leaves out (another
// widget over the video) keeps what the window showed.
TEST_F(XShmPictureOnX, PutsTheWholePictureOnlyWhereTheClipLetsIt)
{
    CXShmPicture picture(m_connection, QSize(64, 48));
    ASSERT_TRUE(picture.IsValid());
    EXPECT_FALSE(picture.WasPut());
    picture.Image().fill(QColor(Qt::red));
    {
        QPainter painter(&picture.Image());
        painter.fillRect(QRect(32, 0, 32, 48), Qt::blue);
    }
    const QPoint at(20, 30);
    const QRect covered(at + QPoint(8, 8), QSize(16, 10)); // over the red half
    QRegion clip(QRect(at, picture.Size()));
    clip -= covered;
    ASSERT_TRUE(picture.Put(m_window, at, clip));
    EXPECT_TRUE(picture.WasPut());
    xcb_flush(m_connection);

    const QImage shown = Shown(QRect(0, 0, 200, 150));
    ASSERT_FALSE(shown.isNull());
    const struct
    {
        QPoint point;
        QColor colour;
    } cases[] = {
        {at + QPoint(2, 2), Qt::red},
        {at + QPoint(40, 40), Qt::blue},
        {covered.center(), Qt::white},
        {at - QPoint(1, 1), Qt::white},
        {at + QPoint(64, 48), Qt::white},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shown.pixelColor(c.point), c.colour) << c.point.x() << "," << c.point.y();

    // A put somewhere else with the whole picture let through.
    ASSERT_TRUE(picture.Put(m_window, QPoint(100, 10), QRegion(QRect(100, 10, 64, 48))));
    EXPECT_EQ(Shown(QRect(100, 10, 64, 48)), picture.Image());
}

// The fence tells that a put was carried out only once the server answered a question asked
// after it; one question covers the puts of many windows noted before it was asked.
TEST_F(XShmPictureOnX, TheFenceKnowsAPutDoneOnceTheServerAnswered)
{
    CXRequestFence fence(m_connection);
    CXShmPicture first(m_connection, QSize(32, 32));
    CXShmPicture second(m_connection, QSize(32, 32));
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    first.Image().fill(Qt::green);
    second.Image().fill(Qt::black);
    ASSERT_TRUE(first.Put(m_window, QPoint(0, 0), QRegion(0, 0, 32, 32)));
    fence.Note();
    ASSERT_TRUE(second.Put(m_window, QPoint(40, 0), QRegion(40, 0, 32, 32)));
    fence.Note();
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] { return fence.Done(first.LastPut()) && fence.Done(second.LastPut()); }, 10000));
    EXPECT_EQ(Shown(QRect(0, 0, 32, 32)), first.Image());

    // A put noted after the answer is not done until a later question is answered.
    ASSERT_TRUE(first.Put(m_window, QPoint(80, 0), QRegion(80, 0, 32, 32)));
    EXPECT_FALSE(fence.Done(first.LastPut()));
    fence.Note();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return fence.Done(first.LastPut()); }, 10000));
}

// Without an X server (the unit tests draw offscreen) there is no picture.
TEST(XShmPictureTest, NoConnectionNoPicture)
{
    CXShmPicture picture(nullptr, QSize(16, 16));
    EXPECT_FALSE(picture.IsValid());
    EXPECT_FALSE(picture.Put(1, QPoint(), QRegion(0, 0, 16, 16)));
}
