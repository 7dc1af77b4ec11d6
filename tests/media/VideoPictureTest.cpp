// A decoded picture of the media library reaches a window as it came and is converted once, at
// the size the window shows it: straight into the window's pixels where nothing else is in the
// way, through a picture of its own where something is (another painter, a window on top).
#include "support/FakeVideoPicture.h"

#include "common/TestSupport.h"
#include "media/VideoFramePoster.h"
#include "media/VideoRenderView.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::uint16_t kSource = 1000;

// The window's pixels as the backing store holds them after it painted.
QImage Painted(QWidget &view)
{
    QBackingStore *store = view.backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image)
        return {};
    const auto *image = static_cast<const QImage *>(store->paintDevice());
    return image->copy(QRect(view.mapTo(view.window(), QPoint()), view.size()));
}

// The four quarters of a picture shown in `target`, sampled near their middles, and the alpha
// of every sample (a window's pixels are opaque).
void ExpectQuarters(const QImage &shot, const QRect &target)
{
    ASSERT_FALSE(shot.isNull());
    const QSize size = target.size();
    for (const QPoint &at : {QPoint(size.width() / 4, size.height() / 4),
                             QPoint(size.width() * 3 / 4, size.height() / 4),
                             QPoint(size.width() / 4, size.height() * 3 / 4),
                             QPoint(size.width() * 3 / 4, size.height() * 3 / 4)}) {
        const QRgb pixel = shot.pixel(target.topLeft() + at);
        EXPECT_EQ(QColor(pixel).rgb(), FakeVideoPicture::Quarter(size, at.x(), at.y()).rgb())
            << "at " << at.x() << "," << at.y();
        EXPECT_EQ(qAlpha(pixel), 255);
    }
}

class VideoPicturePaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_room.resize(1000, 700);
        m_room.setAutoFillBackground(true);
        m_view = new CVideoRenderView(&m_room);
        m_view->RenderTarget().SetSourceId(kSource);
        m_room.show();
        ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room.windowHandle()
                                                      && m_room.windowHandle()->isExposed(); }));
    }

    // Hands the picture to the view as the media library does and lets it paint.
    void Show(const std::shared_ptr<FakeVideoPicture> &picture, const QRect &target)
    {
        const std::uint64_t before = m_view->RenderTarget().FramesTaken();
        ASSERT_TRUE(m_poster.PostPicture(m_view->GetSafeHwnd(), kSource, picture, QImage(), target));
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] { return m_view->RenderTarget().FramesTaken() > before; }));
        m_view->repaint();
    }

    QWidget m_room;
    CVideoRenderView *m_view = nullptr;
    CVideoFramePoster m_poster;
};

TEST_F(VideoPicturePaint, APictureShowsItsColoursAtTheSizeOfItsPlace)
{
    struct Case
    {
        const char *what;
        QPoint at;              // the view in the room
        QSize view;
        QSize picture;          // the picture's own size
        QRect target;           // in the view; empty: all of it
    };
    const Case cases[] = {
        {"its own size", {0, 0}, {640, 360}, {640, 360}, {}},
        {"smaller, away from the corner", {130, 70}, {320, 180}, {640, 360}, {}},
        {"larger", {10, 20}, {960, 540}, {640, 360}, {}},
        {"odd sizes", {7, 3}, {333, 187}, {176, 144}, {}},
        {"a place inside the view", {50, 40}, {640, 480}, {640, 360}, {0, 60, 640, 360}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_view->setGeometry(QRect(c.at, c.view));
        auto picture = std::make_shared<FakeVideoPicture>(c.picture);
        Show(picture, c.target);
        const QRect target = c.target.isEmpty() ? QRect(QPoint(), c.view) : c.target;
        ExpectQuarters(Painted(*m_view), target);
        // Converted for each paint at the size shown, never at its own size and again.
        const std::vector<QSize> converted = picture->Converted();
        ASSERT_FALSE(converted.empty());
        for (const QSize &size : converted)
            EXPECT_EQ(size, target.size());
        // The same through another painter (a grab) shows the same.
        ExpectQuarters(m_view->grab().toImage(), target);
        EXPECT_EQ(m_view->RenderTarget().Frame().size(), c.picture);
    }
}

// A window on top of part of the view keeps its pixels: the picture is painted only where the
// view shows.
TEST_F(VideoPicturePaint, AWindowOnTopOfThePictureStaysOnTop)
{
    m_view->setGeometry(0, 0, 640, 360);
    class Cover final : public QWidget
    {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::yellow); }
    };
    Cover cover(&m_room);
    cover.setGeometry(600, 320, 100, 100);
    cover.setAttribute(Qt::WA_OpaquePaintEvent);
    cover.show();
    cover.raise();
    Show(std::make_shared<FakeVideoPicture>(QSize(640, 360)), {});
    m_room.repaint();
    QBackingStore *store = m_room.backingStore();
    ASSERT_TRUE(store && store->paintDevice()->devType() == QInternal::Image);
    const QImage room = *static_cast<const QImage *>(store->paintDevice());
    EXPECT_EQ(room.pixelColor(620, 340), QColor(Qt::yellow));
    EXPECT_EQ(room.pixelColor(160, 90), QColor(Qt::red));
    EXPECT_EQ(room.pixelColor(580, 300), QColor(Qt::white));
}

// Painted by a painter that scales or into a picture of another format, it still shows right.
TEST(VideoPicturePaintElsewhere, ThroughAPictureOfItsOwn)
{
    CVideoRenderTarget target;
    target.SetSourceId(kSource);
    auto picture = std::make_shared<FakeVideoPicture>(QSize(64, 36));
    CVideoFrame frame;
    frame.mediaId = kSource;
    frame.picture = picture;
    ASSERT_TRUE(target.TakeFrame(frame));
    struct Case
    {
        const char *what;
        QImage::Format format;
        qreal scale;
    };
    const Case cases[] = {
        {"scaled painter", QImage::Format_RGB32, 2.0},
        {"16-bit canvas", QImage::Format_RGB16, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage canvas(200, 120, c.format);
        canvas.fill(Qt::black);
        {
            QPainter painter(&canvas);
            painter.scale(c.scale, c.scale);
            target.Paint(painter, QRect(0, 0, 100, 60));
        }
        const QImage shown = canvas.convertToFormat(QImage::Format_RGB32)
                                 .copy(0, 0, int(100 * c.scale), int(60 * c.scale));
        ExpectQuarters(shown, shown.rect());
    }
}

} // namespace
