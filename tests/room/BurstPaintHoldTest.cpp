// While a burst is held the window paints nothing; what was dirtied meanwhile is painted in one go
// when it is released, and a hold longer than a frame still lets the window paint.
#include "room/BurstPaintHold.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class CountingWindow final : public QWidget
{
public:
    CountingWindow() { resize(200, 100); }

    int paints = 0;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        painted += event->region();
    }
};

class BurstPaintHoldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        // The first frame is out of the way.
        QTest::qWait(1);
        m_window.paints = 0;
        m_window.painted = QRegion();
    }

    void Dirty(const QRect &rect) { m_window.update(rect); }
    void Turn() { QCoreApplication::processEvents(); }

    CountingWindow m_window;
    // Longer than any test: only a release lets a held paint through.
    BurstPaintHold m_hold{&m_window, 600000};
};

TEST_F(BurstPaintHoldTest, PaintsAsUsualWhenNotHeld)
{
    Dirty(QRect(0, 0, 10, 10));
    Turn();
    EXPECT_EQ(m_window.paints, 1);
}

TEST_F(BurstPaintHoldTest, PaintsWhatTheBurstDirtiedOnceItIsReleased)
{
    m_hold.Hold();
    Dirty(QRect(0, 0, 10, 10));
    Turn();
    Dirty(QRect(100, 50, 10, 10));
    Turn();
    EXPECT_EQ(m_window.paints, 0);

    m_hold.Release();
    Turn();
    EXPECT_EQ(m_window.paints, 1);
    EXPECT_TRUE(m_window.painted.contains(QRect(0, 0, 10, 10)));
    EXPECT_TRUE(m_window.painted.contains(QRect(100, 50, 10, 10)));

    // And the window paints as before afterwards.
    Dirty(QRect(50, 50, 5, 5));
    Turn();
    EXPECT_EQ(m_window.paints, 2);
}

TEST_F(BurstPaintHoldTest, ABurstThatDirtiedNothingPaintsNothing)
{
    m_hold.Hold();
    Turn();
    m_hold.Release();
    Turn();
    EXPECT_EQ(m_window.paints, 0);
}

TEST_F(BurstPaintHoldTest, ALongBurstStillPaintsAfterAFrame)
{
    BurstPaintHold frame(&m_window, 20);
    frame.Hold();
    Dirty(QRect(0, 0, 10, 10));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_window.paints == 1; }, 1000));

    // Held still: the next change is painted a frame later too.
    Dirty(QRect(20, 20, 10, 10));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_window.paints == 2; }, 1000));
    frame.Release();
    Turn();
    EXPECT_EQ(m_window.paints, 2);
}

// A burst right after another: the frame of the first burst's held paint does not cut the
// second one's short, nor leave it waiting for the burst's end.
TEST_F(BurstPaintHoldTest, ABurstRightAfterAnotherStillPaintsAFrameLater)
{
    BurstPaintHold frame(&m_window, 200);
    frame.Hold();
    Dirty(QRect(0, 0, 10, 10));
    Turn();
    frame.Release();
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_window.paints == 1; }, 1000));

    QTest::qWait(50);
    frame.Hold();
    Dirty(QRect(20, 20, 10, 10));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_window.paints == 2; }, 2000));
    frame.Release();
}

} // namespace
