// The media stand-in's render streams share a few threads of its render loop: every stream still
// gets its pictures at its own pace, a stream is never served after it is destroyed, and making
// or ending a stream starts no thread.
#include "ProcessThreads.h"

#include "CameraFeed.h"
#include "RenderStream.h"
#include "StandInHost.h"

#include "common/TestSupport.h"
#include "support/FakeMediaWindowHost.h"
#include "support/FakeVideoPicture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

HWND WindowNo(int i)
{
    return reinterpret_cast<HWND>(quintptr(0x1000 + i));
}

constexpr std::uint32_t kNotify = 0x0400 + 7;

class RenderStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { StandInHost::Instance().SetWindowHost(&m_host); }
    void TearDown() override
    {
        m_streams.clear();
        StandInHost::Instance().SetWindowHost(nullptr);
    }

    RenderStream &Make(int window, int frameRate, std::shared_ptr<CameraFeed> feed = {})
    {
        RenderStream::Source source;
        source.mediaId = std::uint16_t(3000 + 8 * window);
        source.name = QStringLiteral("Guest %1").arg(window);
        source.frameRate = frameRate;
        source.camera = std::move(feed);
        m_streams.push_back(std::make_unique<RenderStream>(source, WindowNo(window), kNotify));
        return *m_streams.back();
    }

    FakeMediaWindowHost m_host;
    std::vector<std::unique_ptr<RenderStream>> m_streams;
};

// Streams of different frame rates side by side: each gets its first picture and one notice,
// none gets more pictures than its rate allows, and the fast ones are not held back to the pace
// of the slow ones.
TEST_F(RenderStreamTest, ManyStreamsEachAtTheirOwnRate)
{
    const std::vector<int> rates = {5, 30, 10, 60, 5, 30, 15, 20, 5, 30, 60, 10};
    const auto start = Clock::now();
    for (std::size_t i = 0; i < rates.size(); ++i)
        Make(int(i), rates[i]);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] {
            for (std::size_t i = 0; i < rates.size(); ++i) {
                if (m_host.Frames(WindowNo(int(i))) < 4)
                    return false;
            }
            return true;
        },
        20000));
    // The most pictures of a 5 fps stream and the fewest of a 60 fps one.
    const auto slowestAndFastest = [&](const std::vector<int> &frames) {
        int slowest = 0;
        int fastest = 0;
        for (std::size_t i = 0; i < rates.size(); ++i) {
            if (rates[i] == 5)
                slowest = std::max(slowest, frames[i]);
            if (rates[i] == 60)
                fastest = fastest ? std::min(fastest, frames[i]) : frames[i];
        }
        return std::make_pair(slowest, fastest);
    };
    const auto count = [&] {
        std::vector<int> frames;
        for (std::size_t i = 0; i < rates.size(); ++i)
            frames.push_back(m_host.Frames(WindowNo(int(i))));
        return frames;
    };
    // The fast streams draw ahead. A machine so busy that the loop wakes only every fifth of a
    // second gives every stream one picture a wake, so that can take a while; a loop that held
    // the fast ones to the pace of the slow ones never gets there.
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] {
            const auto [slowest, fastest] = slowestAndFastest(count());
            return fastest > slowest;
        },
        20000));
    const std::vector<int> frames = count();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m_streams.clear();

    for (std::size_t i = 0; i < rates.size(); ++i) {
        const FakeMediaWindowHost::Window window = m_host.Of(WindowNo(int(i)));
        EXPECT_EQ(window.notices, std::vector<WPARAM>{WPARAM(3000 + 8 * i)}) << i;
        EXPECT_EQ(window.lastSize, QSize(640, 360)) << i;
        // A late stream keeps its pace from where it is instead of racing: at most one picture
        // more than the rate gives over the time (and the first at once).
        EXPECT_LE(frames[i], int(rates[i] * seconds) + 3) << "rate " << rates[i];
    }
    const auto [slowest, fastest] = slowestAndFastest(frames);
    EXPECT_GT(fastest, slowest);
}

// The loop is inside a stream's work (handing its picture to the window) when the stream is
// destroyed: the destructor waits for that work to end, and nothing of the stream is posted
// afterwards. The other streams go on.
TEST_F(RenderStreamTest, DestroyedWhileTheLoopWorksOnIt)
{
    std::atomic<bool> inside{false};
    std::atomic<bool> destroying{false};
    std::atomic<bool> left{false};
    m_host.onFrame = [&](HWND window) {
        if (window != WindowNo(0) || inside.exchange(true))
            return;
        while (!destroying.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Long enough for the destructor to reach the loop, which must wait here.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        left = true;
    };
    Make(0, 30);
    Make(1, 30);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return inside.load(); }));
    destroying = true;
    m_streams.front().reset();
    EXPECT_TRUE(left.load());

    const int gone = m_host.Frames(WindowNo(0));
    const int other = m_host.Frames(WindowNo(1));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_host.Frames(WindowNo(1)) >= other + 5; }));
    EXPECT_EQ(m_host.Frames(WindowNo(0)), gone);
}

// Streams come and go while a producer sets new pictures into their feed (some handed over from
// the producer's thread, some drawn by the loop at another size): no stream is served or woken
// after it ended (a use after free shows under the sanitizer), and each one showed the feed.
TEST_F(RenderStreamTest, StreamsOfAFeedComeAndGoWhileItRuns)
{
    auto feed = std::make_shared<CameraFeed>();
    std::atomic<bool> producing{true};
    std::thread producer([&] {
        QImage picture(640, 360, QImage::Format_RGB32);
        for (int i = 0; producing.load() && i < 20000; ++i) {
            picture.fill(QColor::fromHsv(i % 360, 200, 200));
            feed->Set(picture.copy());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    for (int round = 0; round < 30; ++round) {
        RenderStream &stream = Make(round, 30, feed);
        if (round % 2)
            stream.SetDisplayRect(0, 0, 320, 180);
        const QSize size = round % 2 ? QSize(320, 180) : QSize(640, 360);
        EXPECT_TRUE(TestSupport::WaitFor([&] {
            const FakeMediaWindowHost::Window window = m_host.Of(WindowNo(round));
            return window.frames >= 2 && window.lastSize == size;
        })) << round;
        m_streams.clear();
    }
    const int before = [&] {
        int sum = 0;
        for (int round = 0; round < 30; ++round)
            sum += m_host.Frames(WindowNo(round));
        return sum;
    }();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    producing = false;
    producer.join();
    int after = 0;
    for (int round = 0; round < 30; ++round) {
        after += m_host.Frames(WindowNo(round));
        EXPECT_EQ(m_host.Of(WindowNo(round)).lastSize,
                  round % 2 ? QSize(320, 180) : QSize(640, 360)) << round;
    }
    EXPECT_EQ(after, before);
}

// A received stream's decoded pictures reach the window as they came, each once, named for
// the window's display rectangle (here a 4x4 grid's window, not the pictures' 16:9 nor even):
// the window converts them as it draws them, at that size, and nothing converts them before.
TEST_F(RenderStreamTest, DecodedPicturesReachTheWindowUnconvertedForItsRectangle)
{
    const QSize sent(640, 360);
    const QRect drawn(3, 5, 477, 269);
    auto feed = std::make_shared<CameraFeed>();
    RenderStream &stream = Make(0, 30, feed);
    stream.SetDisplayRect(drawn.left(), drawn.top(), drawn.right() + 1, drawn.bottom() + 1);
    std::vector<std::shared_ptr<FakeVideoPicture>> pictures;
    for (int i = 0; i < 40; ++i) {
        const int before = m_host.Frames(WindowNo(0));
        pictures.push_back(std::make_shared<FakeVideoPicture>(sent));
        feed->Set(CameraFeed::Picture(pictures.back()));
        ASSERT_TRUE(TestSupport::WaitFor([&] {
            return m_host.Of(WindowNo(0)).lastPicture == pictures.back()
                   && m_host.Frames(WindowNo(0)) > before;
        })) << i;
        const FakeMediaWindowHost::Window window = m_host.Of(WindowNo(0));
        EXPECT_EQ(window.lastTarget, drawn) << i;
        if (i > 0) {
            EXPECT_EQ(window.frames, before + 1) << i;
        }
    }
    // The first after the rectangle was named may come drawn by the loop; none after it.
    for (std::size_t i = 1; i < pictures.size(); ++i)
        EXPECT_TRUE(pictures[i]->Converted().empty()) << i;

    // The window is resized in the middle of the stream: the pictures that follow reach it for
    // its new rectangle, none is lost on the way.
    const QRect resized(1, 1, 956, 538);
    stream.SetDisplayRect(resized.left(), resized.top(), resized.right() + 1,
                          resized.bottom() + 1);
    for (int i = 0; i < 10; ++i) {
        pictures.push_back(std::make_shared<FakeVideoPicture>(sent));
        feed->Set(CameraFeed::Picture(pictures.back()));
        ASSERT_TRUE(TestSupport::WaitFor([&] {
            return m_host.Of(WindowNo(0)).lastPicture == pictures.back();
        })) << i;
        EXPECT_EQ(m_host.Of(WindowNo(0)).lastTarget, resized) << i;
    }
}

// With the loop running, a hundred more streams start no thread, each of them is served, and
// ending them ends none either.
TEST_F(RenderStreamTest, AHundredStreamsStartNoThread)
{
    Make(0, 15);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_host.Frames(WindowNo(0)) >= 1; }));
    const int threads = ProcessThreads();
    for (int i = 1; i <= 100; ++i)
        Make(i, 15);
    EXPECT_LE(ProcessThreads(), threads);
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] {
            for (int i = 1; i <= 100; ++i) {
                if (m_host.Frames(WindowNo(i)) < 1)
                    return false;
            }
            return true;
        },
        60000));
    m_streams.clear();
    EXPECT_LE(ProcessThreads(), threads);
}

} // namespace
