#include "chat/ChatTimeLine.h"
#include "chat/DlgChatShow.h"

#include "foundation/DisplayScale.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A time line is due after 3 whole minutes: the first always, then not at 2:59, again at 3:00.
TEST(ChatTimeLine, DueEveryThreeMinutes)
{
    int64_t now = 1'700'000'000;
    CChatTimeLine line([&now] { return now; });
    EXPECT_FALSE(line.Take().isNull());
    now += 179;
    EXPECT_TRUE(line.Take().isNull());
    now += 1;
    const QString text = line.Take();
    ASSERT_FALSE(text.isNull());
    EXPECT_TRUE(text.startsWith(QLatin1Char(' ')) && text.endsWith(QLatin1Char(' ')));
    EXPECT_EQ(text.size(), 21); // " yyyy-MM-dd HH:mm:ss "
    EXPECT_TRUE(line.Take().isNull());
}

TEST(ChatHistory, LongNamesAreShortened)
{
    EXPECT_EQ(CDlgChatShow::ShortenName(QStringLiteral("abcdefghijklmno")),
              QStringLiteral("abcdefghijklmno"));
    EXPECT_EQ(CDlgChatShow::ShortenName(QStringLiteral("abcdefghijklmnop")),
              QStringLiteral("abcdefghij...lmnop"));
}

// A text exactly as wide as the room stays on one line; one pixel more takes two.
TEST(ChatHistory, MeasuringLines)
{
    const double s = g_fExchangePW;
    const int width = CDlgChatShow::EntryWidth();
    const int available = int(width - 60 * s - 23 * s);
    EXPECT_EQ(CDlgChatShow::MeasureMessage(available, width).first, 2 * Scaled(36));
    EXPECT_EQ(CDlgChatShow::MeasureMessage(available + 1, width).first, 2 * Scaled(36) + Scaled(18));
    EXPECT_EQ(CDlgChatShow::MeasureMessage(10, width).second, int(10 + 23 * s + 5));
    const int noticeRoom = int(width - 10 - 23 * s);
    EXPECT_EQ(CDlgChatShow::MeasureNotice(noticeRoom, width).first, Scaled(36));
    EXPECT_EQ(CDlgChatShow::MeasureNotice(2 * noticeRoom + 1, width),
              std::make_pair(Scaled(36) + 2 * Scaled(18), noticeRoom));
}

class ChatHistoryView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_view.resize(CDlgChatShow::EntryWidth() + 20, 200);
        m_view.show();
    }
    void Wheel(int delta)
    {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view.viewport(), &wheel);
    }
    CDlgChatShow m_view;
};

TEST_F(ChatHistoryView, ShortHistoryHasNoScrollBarAndIgnoresTheWheel)
{
    m_view.AddChatMsg(QStringLiteral("notice"));
    m_view.AddChatEntry(QStringLiteral("hello"), QStringLiteral("Ann"), false, 24, false);
    EXPECT_EQ(m_view.GetHeight(), Scaled(36) + 2 * Scaled(36));
    EXPECT_FALSE(m_view.verticalScrollBar()->isVisible());
    Wheel(120);
    EXPECT_EQ(m_view.CanvasTop(), 0);
}

// New entries scroll into view while the newest are shown; after scrolling up they do not
// move the view; wheel steps are clamped at both ends.
TEST_F(ChatHistoryView, FollowsTheBottomOnlyWhileThere)
{
    for (int i = 0; i < 6; ++i)
        m_view.AddChatEntry(QStringLiteral("line %1").arg(i), QStringLiteral("me"), true, 0, false);
    const int view = m_view.viewport()->height();
    EXPECT_TRUE(m_view.verticalScrollBar()->isVisible());
    EXPECT_EQ(m_view.CanvasTop(), view - m_view.GetHeight());
    Wheel(120);
    const int scrolled = m_view.CanvasTop();
    EXPECT_EQ(scrolled, view - m_view.GetHeight() + Scaled(36));
    m_view.AddChatEntry(QStringLiteral("later"), QStringLiteral("me"), true, 0, false);
    EXPECT_EQ(m_view.CanvasTop(), scrolled);
    for (int i = 0; i < 50; ++i)
        Wheel(120);
    EXPECT_EQ(m_view.CanvasTop(), 0);
    for (int i = 0; i < 50; ++i)
        Wheel(-120);
    EXPECT_EQ(m_view.CanvasTop(), view - m_view.GetHeight());
    m_view.AddChatEntry(QStringLiteral("newest"), QStringLiteral("me"), true, 0, false);
    EXPECT_EQ(m_view.CanvasTop(), view - m_view.GetHeight());
    m_view.Reset();
    EXPECT_EQ(m_view.GetHeight(), 0);
    EXPECT_TRUE(m_view.Entries().empty());
}

// The pane shrinks (collapsed, or hidden behind the participants' tab) while lines arrive:
// when it is back at full size the newest line shows, unless the user had scrolled up, whose
// place stays.
TEST_F(ChatHistoryView, SmallerPaneMeanwhileStillEndsAtTheNewestLine)
{
    m_view.AddChatEntry(QStringLiteral("first"), QStringLiteral("me"), true, 0, false);
    ASSERT_EQ(m_view.CanvasTop(), 0) << "fits";
    const QSize full = m_view.size();
    for (const bool scrolledUp : {false, true}) {
        if (scrolledUp) {
            for (int i = 0; i < 3; ++i)
                Wheel(120);
            ASSERT_GT(m_view.CanvasTop(), m_view.viewport()->height() - m_view.GetHeight());
        }
        const int before = m_view.CanvasTop();
        m_view.resize(full.width(), 30);
        QCoreApplication::processEvents();
        for (int i = 0; i < 8; ++i)
            m_view.AddChatEntry(QStringLiteral("line %1").arg(i), QStringLiteral("me"), true, 0,
                                false);
        m_view.resize(full);
        QCoreApplication::processEvents();
        const int view = m_view.viewport()->height();
        if (scrolledUp)
            EXPECT_EQ(m_view.CanvasTop(), std::clamp(before, view - m_view.GetHeight(), 0));
        else
            EXPECT_EQ(m_view.CanvasTop(), view - m_view.GetHeight());
    }
}

TEST_F(ChatHistoryView, SenderNameClickSelects)
{
    uint16_t clicked = 0;
    m_view.SetNameClick([&clicked](uint16_t id) { clicked = id; });
    m_view.AddChatEntry(QStringLiteral("mine"), QStringLiteral("me"), true, 0, false);
    m_view.AddChatEntry(QStringLiteral("hello"), QStringLiteral("Ann"), false, 24, false);
    EXPECT_TRUE(m_view.NameRect(0).isEmpty());
    const QPoint at = m_view.NameRect(1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, m_view.viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view.viewport(), &press);
    EXPECT_EQ(clicked, 24);
}

// Entries added in a batch (a drain of many commands) leave the view as one by one: the same
// canvas top, scroll range and position, for a history that fits, one that just overflows and
// a long one; entries after the batch still follow the bottom.
TEST_F(ChatHistoryView, BatchedEntriesEndAsOneByOne)
{
    for (const int count : {2, 6, 60}) {
        CDlgChatShow single;
        CDlgChatShow batched;
        for (CDlgChatShow *view : {&single, &batched}) {
            view->resize(CDlgChatShow::EntryWidth() + 20, 200);
            view->show();
        }
        auto add = [](CDlgChatShow &view, int i) {
            view.AddChatEntry(QStringLiteral("line %1").arg(i), QStringLiteral("Ann"), false, 24,
                              false);
        };
        for (int i = 0; i < count; ++i)
            add(single, i);
        batched.BeginBatch();
        batched.BeginBatch();
        for (int i = 0; i < count; ++i)
            add(batched, i);
        batched.EndBatch();
        batched.EndBatch();
        EXPECT_EQ(batched.CanvasTop(), single.CanvasTop()) << count;
        EXPECT_EQ(batched.verticalScrollBar()->maximum(), single.verticalScrollBar()->maximum())
            << count;
        EXPECT_EQ(batched.verticalScrollBar()->value(), single.verticalScrollBar()->value())
            << count;
        EXPECT_EQ(batched.verticalScrollBarPolicy(), single.verticalScrollBarPolicy()) << count;
        add(single, count);
        add(batched, count);
        EXPECT_EQ(batched.CanvasTop(), single.CanvasTop()) << count;
    }
}


// A hidden history measures nothing as it is given lines, notices and the checks for a
// history grown too tall among them: they are measured when it is shown, or off the UI thread
// and added while the event loop is idle, and it ends as one that was shown all along: the
// same entries and heights, canvas top and scroll range, for a history that fits, one that
// overflows and one that was started afresh on the way.
TEST_F(ChatHistoryView, HiddenHistoryEndsAsOneShownAllAlong)
{
    const int tallCount = CDlgChatShow::kResetHeight / (2 * Scaled(36)) + 10;
    for (const bool idle : {false, true})
    for (const int count : {2, 60, tallCount}) {
        SCOPED_TRACE(idle ? "settled while idle" : "settled when shown");
        CDlgChatShow shown;
        CDlgChatShow hidden;
        for (CDlgChatShow *view : {&shown, &hidden})
            view->resize(CDlgChatShow::EntryWidth() + 20, 200);
        shown.show();
        auto add = [](CDlgChatShow &view, int i) {
            view.ResetIfTall();
            if (i % 5 == 0)
                view.AddChatMsg(QStringLiteral("12:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
            view.AddChatEntry(QStringLiteral("line %1 ").arg(i).repeated(1 + i % 7),
                              QStringLiteral("Ann"), false, 24, false);
        };
        for (int i = 0; i < count; ++i) {
            add(shown, i);
            add(hidden, i);
        }
        if (idle) {
            ASSERT_TRUE(TestSupport::WaitFor([&] { return !hidden.IsSettling(); }, 30000))
                << count;
            EXPECT_EQ(hidden.verticalScrollBar()->maximum(), shown.verticalScrollBar()->maximum())
                << count;
        }
        hidden.show();
        const std::vector<CDlgChatShow::Entry> &expected = shown.Entries();
        const std::vector<CDlgChatShow::Entry> &actual = hidden.Entries();
        ASSERT_EQ(actual.size(), expected.size()) << count;
        if (count == tallCount) {
            EXPECT_LT(int(actual.size()), count) << "started afresh on the way";
        }
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].text, expected[i].text) << count << " " << i;
            EXPECT_EQ(actual[i].height, expected[i].height) << count << " " << i;
            EXPECT_EQ(actual[i].bubbleWidth, expected[i].bubbleWidth) << count << " " << i;
        }
        EXPECT_EQ(hidden.GetHeight(), shown.GetHeight()) << count;
        EXPECT_EQ(hidden.CanvasTop(), shown.CanvasTop()) << count;
        EXPECT_EQ(hidden.verticalScrollBar()->maximum(), shown.verticalScrollBar()->maximum())
            << count;
    }
}

} // namespace
