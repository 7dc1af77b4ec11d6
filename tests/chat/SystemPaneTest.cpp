#include "chat/DlgSystemChat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The pane's text with the headers' clock times taken out (two panes fill at slightly
// different moments).
QString WithoutTimes(const CDlgSystemChat &pane)
{
    QString text = pane.PlainText();
    text.replace(QRegularExpression(QStringLiteral("\\(\\d\\d:\\d\\d:\\d\\d\\)")),
                 QStringLiteral("(t)"));
    return text;
}

QString Notice(int i)
{
    return QStringLiteral("Guest %1 entered the conference").arg(i);
}

// Notices added in one batch end as the same text as one by one, the oldest dropped past the
// pane's limit alike, and the pane shows the newest at the end of the batch; a nested pair
// waits for the outer end, and the text is readable while the batch is open.
TEST(SystemPane, BatchedNoticesEndAsOneByOne)
{
    const int counts[] = {1, 3, CDlgSystemChat::kMaxNotes + 7};
    for (const int count : counts) {
        CDlgSystemChat single(nullptr);
        CDlgSystemChat batched(nullptr);
        single.show();
        batched.show();
        for (int i = 0; i < count; ++i)
            single.AddMessage(Notice(i));

        batched.BeginBatch();
        batched.BeginBatch();
        for (int i = 0; i < count; ++i)
            batched.AddMessage(Notice(i));
        EXPECT_TRUE(batched.PlainText().contains(Notice(count - 1))) << count;
        batched.EndBatch();
        batched.EndBatch();
        batched.EndBatch();   // one too many: harmless

        EXPECT_EQ(WithoutTimes(batched), WithoutTimes(single)) << count;
        EXPECT_EQ(batched.TextBox()->document()->blockCount(),
                  single.TextBox()->document()->blockCount())
            << count;
        // The pane lays a long batch out in steps and keeps showing its end meanwhile.
        const QScrollBar *bar = batched.TextBox()->verticalScrollBar();
        const int fullRange = single.TextBox()->verticalScrollBar()->maximum();
        QElapsedTimer waited;
        waited.start();
        while (bar->maximum() != fullRange && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(bar->maximum(), fullRange) << count;
        EXPECT_EQ(bar->value(), bar->maximum()) << count;

        // After the batch a notice goes in at once, as before.
        batched.AddMessage(QStringLiteral("after"));
        EXPECT_TRUE(batched.PlainText().endsWith(QStringLiteral("\nafter"))) << count;
    }
}

} // namespace

namespace {

// A hidden pane lays out nothing: its notices wait, the latest kMaxNotes of them, and go into
// the text box when it is shown, the newest at the end; its text includes them meanwhile.
TEST(SystemPane, HiddenPaneKeepsNoticesUntilShown)
{
    CDlgSystemChat pane(nullptr);
    const int count = CDlgSystemChat::kMaxNotes + 5;
    pane.BeginBatch();
    for (int i = 0; i < count; ++i)
        pane.AddMessage(Notice(i));
    pane.EndBatch();
    pane.AddMessage(QStringLiteral("late"));
    EXPECT_TRUE(pane.TextBox()->document()->isEmpty());

    pane.show();
    const QStringList lines = pane.PlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 2 * CDlgSystemChat::kMaxNotes);
    EXPECT_EQ(lines.back(), QStringLiteral("late"));
    EXPECT_EQ(lines[1], Notice(count - CDlgSystemChat::kMaxNotes + 1));
    const QScrollBar *bar = pane.TextBox()->verticalScrollBar();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000 && (bar->maximum() == 0 || bar->value() != bar->maximum()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Hidden again, it still reads what came meanwhile.
    pane.hide();
    pane.AddMessage(QStringLiteral("while hidden"));
    EXPECT_TRUE(pane.PlainText().endsWith(QStringLiteral("\nwhile hidden")));
}

} // namespace
