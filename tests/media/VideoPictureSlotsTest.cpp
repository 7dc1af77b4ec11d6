// A video window's pictures in memory shared with the X server are lent to the thread that
// decodes its stream: one user at a time, free again when the loan ends, made anew when the
// window shows its pictures at another size, gone once the window closed them. The window host
// converts into them and hands a decoding thread's burst of pictures on together.
#include "support/FakeVideoPicture.h"
#include "support/XvfbDisplay.h"

#include "common/TestSupport.h"
#include "media/VideoFrame.h"
#include "media/VideoFramePoster.h"
#include "media/VideoMessages.h"
#include "media/VideoPictureSlots.h"
#include "platform/WndCore.h"
#include "platform/XShmPicture.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Loan = std::shared_ptr<CVideoPictureSlots::Loan>;

class VideoPictureSlotsOnX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString why = m_display.Start(320, 240); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    // Makes the pictures asked for, and keeps an eye on each.
    CVideoPictureSlots::Maker Maker()
    {
        return [this](QSize size) {
            auto picture = std::make_shared<CXShmPicture>(m_display.Connection(), size);
            if (!picture->IsValid())
                return std::shared_ptr<CXShmPicture>();
            m_made.push_back(picture);
            return picture;
        };
    }

    int Alive() const
    {
        int alive = 0;
        for (const std::weak_ptr<CXShmPicture> &picture : m_made)
            alive += picture.expired() ? 0 : 1;
        return alive;
    }

    // A loan taken on another thread, as the thread that decodes a stream takes it.
    static Loan BorrowElsewhere(CVideoPictureSlots &pool)
    {
        Loan loan;
        std::thread([&] { loan = pool.Borrow(); }).join();
        return loan;
    }

    XvfbDisplay m_display;
    std::vector<std::weak_ptr<CXShmPicture>> m_made;
};

// A window that keeps the pictures posted to it.
class FrameSink final : public CWndT<QWidget>
{
public:
    FrameSink()
    {
        OnMessage(WM_VIDEO_FRAME, [this](const Message &message) -> LRESULT {
            if (const CVideoFrame *frame = message.Data<CVideoFrame>())
                m_frames.push_back(*frame);
            return 1;
        });
    }

    std::vector<CVideoFrame> m_frames;
};

} // namespace

TEST_F(VideoPictureSlotsOnX, APictureHasOneUserAtATime)
{
    auto pool = std::make_shared<CVideoPictureSlots>();
    // Nothing to lend before the window said at which size it shows its pictures.
    EXPECT_EQ(pool->Borrow(), nullptr);

    // The window makes its pictures one at a time, as it finds none free.
    Loan first = pool->BorrowAt(QSize(64, 36), Maker());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Picture().Size(), QSize(64, 36));
    EXPECT_EQ(BorrowElsewhere(*pool), nullptr);
    Loan second = pool->BorrowAt(QSize(64, 36), Maker());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(&second->Picture(), &first->Picture());
    // Both are lent: none for anybody else, and none made beyond the two.
    EXPECT_EQ(BorrowElsewhere(*pool), nullptr);
    EXPECT_EQ(pool->BorrowAt(QSize(64, 36), Maker()), nullptr);
    EXPECT_EQ(int(m_made.size()), CVideoPictureSlots::kPictures);

    // A loan that ends frees its picture for the next user, on any thread.
    CXShmPicture *freed = &first->Picture();
    first.reset();
    Loan again = BorrowElsewhere(*pool);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(&again->Picture(), freed);
    EXPECT_EQ(int(m_made.size()), CVideoPictureSlots::kPictures);
}

TEST_F(VideoPictureSlotsOnX, AnotherSizeReplacesThePicturesAsTheirLoansEnd)
{
    auto pool = std::make_shared<CVideoPictureSlots>();
    Loan old = pool->BorrowAt(QSize(64, 36), Maker());
    ASSERT_NE(old, nullptr);
    Loan(pool->BorrowAt(QSize(64, 36), Maker())).reset();
    ASSERT_EQ(Alive(), 2);

    // The window grew: the free picture of the old size makes room for one of the new size,
    // and the thread decoding the stream gets pictures of the new size only.
    Loan grown = pool->BorrowAt(QSize(128, 72), Maker());
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->Picture().Size(), QSize(128, 72));
    EXPECT_EQ(Alive(), 2);
    EXPECT_EQ(BorrowElsewhere(*pool), nullptr);
    // The picture of the old size still lent goes when its loan ends.
    old.reset();
    EXPECT_EQ(Alive(), 1);
    grown.reset();
    Loan next = BorrowElsewhere(*pool);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Picture().Size(), QSize(128, 72));

    // A picture the server refuses lends nothing and leaves its place free.
    EXPECT_EQ(pool->BorrowAt(QSize(128, 72),
                             [](QSize) { return std::shared_ptr<CXShmPicture>(); }),
              nullptr);
    EXPECT_NE(pool->BorrowAt(QSize(128, 72), Maker()), nullptr);
}

TEST_F(VideoPictureSlotsOnX, ClosedItLendsNothingAndItsPicturesGo)
{
    auto pool = std::make_shared<CVideoPictureSlots>();
    Loan lent = pool->BorrowAt(QSize(64, 36), Maker());
    Loan(pool->BorrowAt(QSize(64, 36), Maker())).reset();
    ASSERT_EQ(Alive(), 2);

    // The window is gone: its free picture goes at once, the one a decoding thread still
    // writes when that thread is done with it.
    pool->Close();
    EXPECT_EQ(Alive(), 1);
    EXPECT_EQ(BorrowElsewhere(*pool), nullptr);
    EXPECT_EQ(pool->BorrowAt(QSize(64, 36), Maker()), nullptr);
    std::thread([&] { lent.reset(); }).join();
    EXPECT_EQ(Alive(), 0);
}

// The poster converts a decoded picture into a picture the window lent, on the thread that
// posts it, at the size of the lent picture; the window gets it converted. Without a lent
// picture free, the picture goes as it came.
TEST_F(VideoPictureSlotsOnX, ThePosterConvertsIntoALentPictureOnItsOwnThread)
{
    FrameSink window;
    CVideoFramePoster poster;
    auto pool = std::make_shared<CVideoPictureSlots>();
    Loan(pool->BorrowAt(QSize(64, 36), Maker())).reset();
    const auto post = [&](const std::shared_ptr<FakeVideoPicture> &picture) {
        const std::size_t before = window.m_frames.size();
        BOOL posted = FALSE;
        std::thread([&] {
            posted = poster.PostPicture(window.GetSafeHwnd(), 1000, picture, QImage(), QRect());
        }).join();
        ASSERT_TRUE(posted);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return window.m_frames.size() > before; }));
    };

    // The window has not lent its pictures yet.
    const auto first = std::make_shared<FakeVideoPicture>(QSize(640, 360));
    post(first);
    EXPECT_EQ(window.m_frames.back().converted, nullptr);
    EXPECT_TRUE(first->Converted().empty());
    ASSERT_TRUE(window.m_frames.back().lendPictures);
    window.m_frames.back().lendPictures(pool);
    window.m_frames.clear();

    const auto second = std::make_shared<FakeVideoPicture>(QSize(640, 360));
    post(second);
    const Loan converted = window.m_frames.back().converted;
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(second->Converted(), std::vector<QSize>{QSize(64, 36)});
    const QImage &image = converted->Picture().Image();
    EXPECT_EQ(image.pixelColor(10, 5), FakeVideoPicture::Quarter(QSize(64, 36), 10, 5));
    EXPECT_EQ(image.pixelColor(50, 30), FakeVideoPicture::Quarter(QSize(64, 36), 50, 30));

    // Both pictures held (the one shown, one still read): the next goes unconverted.
    Loan other = pool->BorrowAt(QSize(64, 36), Maker());
    ASSERT_NE(other, nullptr);
    window.m_frames.clear();
    const auto third = std::make_shared<FakeVideoPicture>(QSize(640, 360));
    post(third);
    EXPECT_EQ(window.m_frames.back().converted, nullptr);
    EXPECT_TRUE(third->Converted().empty());
}

// A thread that hands on a burst of pictures holds them in a batch: they reach their windows
// together when it ends, in the order posted, while another thread's pictures go at once. A
// picture held counts as on its way to its window.
TEST(VideoFramePosterBatch, PicturesOfABatchGoTogetherWhenItEnds)
{
    FrameSink first;
    FrameSink second;
    CVideoFramePoster poster;
    const auto post = [&](FrameSink &window, int number) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(QColor(number, 0, 0));
        return poster.PostFrame(window.GetSafeHwnd(), 1000, image, QRect());
    };
    const auto numbers = [](const FrameSink &window) {
        std::vector<int> seen;
        for (const CVideoFrame &frame : window.m_frames)
            seen.push_back(QColor(frame.image.pixel(0, 0)).red());
        return seen;
    };

    std::promise<void> posted;
    std::promise<void> end;
    std::thread decoder([&] {
        poster.BeginBatch();
        EXPECT_TRUE(post(first, 1));
        EXPECT_TRUE(post(second, 2));
        EXPECT_TRUE(post(first, 3));
        // Two on their way to the first window already: the next one is dropped.
        EXPECT_FALSE(post(first, 4));
        posted.set_value();
        end.get_future().wait();
        poster.EndBatch();
    });
    posted.get_future().wait();
    EXPECT_TRUE(post(second, 5));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(first.m_frames.empty());
    EXPECT_EQ(numbers(second), std::vector<int>{5});

    end.set_value();
    decoder.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(numbers(first), (std::vector<int>{1, 3}));
    EXPECT_EQ(numbers(second), (std::vector<int>{5, 2}));
}
