#include "support/FakeSpeedTest.h"
#include "support/FakeTransSvrOwner.h"

#include "foundation/ConfigManger.h"
#include "login/DlgTransSvr.h"
#include "ui/ListCtrlCl.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

ST_SERVER_ADDR Server(const char *name, const char *address)
{
    ST_SERVER_ADDR server{};
    RecordText::SetNarrow(server.name, QByteArray(name));
    RecordText::SetNarrow(server.mediaAddress, QByteArray(address));
    return server;
}

class DlgTransSvrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_servers = {Server("North", "10.0.0.1"), Server("East", "10.0.0.2"),
                     Server("West", "10.0.0.3")};
        m_speed.figures[0] = {{"10.0.0.1", {40, 0}}, {"10.0.0.2", {12, 0}}, {"10.0.0.3", {0, 100}}};
        m_dialog.SetMessageBox([this](const QString &text) { m_messages << text; });
        m_dialog.SetResult(m_servers.data(), int(m_servers.size()));
    }

    QString Cell(int row, int column) const { return m_dialog.List()->GetItemText(row, column); }

    FakeSpeedTests m_speed;
    FakeTransSvrOwner m_owner;
    std::vector<ST_SERVER_ADDR> m_servers;
    CDlgTransSvr m_dialog{&m_owner, &m_speed};
    QStringList m_messages;
};

} // namespace

// The first fill shows what each test reports at once; each tick refreshes the figures, marks
// the unreachable server and selects the best one, also over the user's click; after the fifth
// tick Next opens and the user's choice stays.
TEST_F(DlgTransSvrTest, MeasuresAndFollowsTheBestServerForFiveTicks)
{
    m_dialog.InitDialog();
    ASSERT_EQ(m_dialog.List()->GetItemCount(), 3);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("North"));
    EXPECT_EQ(Cell(2, 1), QStringLiteral("0 ms"));
    EXPECT_EQ(Cell(2, 2), QStringLiteral("0%"));
    EXPECT_EQ(m_dialog.SelectedRow(), 0);
    ASSERT_EQ(m_speed.started.size(), 3u);
    EXPECT_EQ(m_speed.started[1].address, QByteArray("10.0.0.2"));
    EXPECT_EQ(m_speed.started[1].probeBytes, 8000);
    EXPECT_EQ(m_speed.started[1].timeoutMs, 3000);
    EXPECT_TRUE(m_dialog.IsTimerRunning(CDlgTransSvr::TimerFirstKind));
    QWidget *next = m_dialog.NextButton();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isEnabled());

    m_dialog.OnTimer(CDlgTransSvr::TimerFirstKind);
    EXPECT_EQ(m_dialog.SelectedRow(), 1);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("12 ms"));
    EXPECT_EQ(Cell(2, 1), GetLangString(10518));
    EXPECT_EQ(Cell(2, 2), QStringLiteral("100%"));

    m_dialog.SelectRow(0);
    m_dialog.OnTimer(CDlgTransSvr::TimerFirstKind);
    EXPECT_EQ(m_dialog.SelectedRow(), 1);
    for (int tick = 0; tick < 3; ++tick)
        m_dialog.OnTimer(CDlgTransSvr::TimerFirstKind);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(m_dialog.IsTimerRunning(CDlgTransSvr::TimerFirstKind));
    m_dialog.SelectRow(0);
    EXPECT_EQ(m_dialog.SelectedRow(), 0);
}

// Every server unreachable with the first kind of test: the second kind measures them anew
// with its own numbers and timer; a delay of 0 shows as 1 ms in the ticks.
TEST_F(DlgTransSvrTest, AllUnreachableTriesTheSecondKindOnce)
{
    for (auto &entry : m_speed.figures[0])
        entry.second = {0, 100};
    m_speed.figures[1] = {{"10.0.0.1", {0, 0}}};
    m_dialog.InitDialog();
    m_dialog.OnTimer(CDlgTransSvr::TimerFirstKind);
    EXPECT_FALSE(m_dialog.IsTimerRunning(CDlgTransSvr::TimerFirstKind));
    EXPECT_TRUE(m_dialog.IsTimerRunning(CDlgTransSvr::TimerSecondKind));
    ASSERT_EQ(m_speed.started.size(), 6u);
    EXPECT_EQ(m_speed.started[3].kind, 1);
    EXPECT_EQ(m_speed.started[3].probeBytes, 8868);
    EXPECT_EQ(m_speed.started[3].timeoutMs, 4000);
    m_dialog.OnTimer(CDlgTransSvr::TimerSecondKind);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("1 ms"));
    EXPECT_EQ(m_dialog.SelectedRow(), 0);
}

// How the dialog ends: each way stops the timers and releases every test object.
TEST_F(DlgTransSvrTest, CloseModes)
{
    const struct
    {
        const char *name;
        bool enters;
        std::function<void(CDlgTransSvr &)> act;
        CDlgTransSvr::CloseMode mode;
        int used;
    } cases[] = {
        {"next enters", true, [](CDlgTransSvr &d) { d.OnNext(); }, CDlgTransSvr::CloseMode::Entered, 1},
        {"next fails", false, [](CDlgTransSvr &d) { d.OnNext(); }, CDlgTransSvr::CloseMode::NotEntered, 1},
        {"back", true, [](CDlgTransSvr &d) { d.OnBack(); }, CDlgTransSvr::CloseMode::Back, 0},
        {"close", true, [](CDlgTransSvr &d) { d.OnClose(); }, CDlgTransSvr::CloseMode::Closed, 0},
    };
    for (const auto &c : cases) {
        FakeSpeedTests speed;
        speed.figures[0] = m_speed.figures[0];
        FakeTransSvrOwner owner;
        owner.enters = c.enters;
        CDlgTransSvr dialog(&owner, &speed);
        dialog.SetResult(m_servers.data(), int(m_servers.size()));
        dialog.InitDialog();
        dialog.OnTimer(CDlgTransSvr::TimerFirstKind);
        c.act(dialog);
        EXPECT_EQ(dialog.Mode(), c.mode) << c.name;
        EXPECT_EQ(int(owner.used.size()), c.used) << c.name;
        if (c.used) {
            EXPECT_EQ(owner.used.front(), QByteArray("10.0.0.2")) << c.name;
        }
        EXPECT_EQ(speed.live, 0) << c.name;
        EXPECT_FALSE(dialog.IsTimerRunning(CDlgTransSvr::TimerFirstKind)) << c.name;
    }
}

// Next with no row selected says so and the dialog stays; with no server at all it first says
// that the list is empty.
TEST_F(DlgTransSvrTest, NextWithoutASelectionStays)
{
    m_dialog.InitDialog();
    m_dialog.List()->clearSelection();
    m_dialog.OnNext();
    EXPECT_EQ(m_messages, QStringList{GetLangString(10524)});
    EXPECT_EQ(m_dialog.Mode(), CDlgTransSvr::CloseMode::Running);
    EXPECT_TRUE(m_owner.used.empty());

    FakeTransSvrOwner owner;
    CDlgTransSvr empty(&owner, &m_speed);
    empty.SetMessageBox([this](const QString &text) { m_messages << text; });
    empty.InitDialog();
    m_messages.clear();
    empty.OnNext();
    EXPECT_EQ(m_messages, (QStringList{GetLangString(10521), GetLangString(10524)}));
    EXPECT_EQ(empty.Mode(), CDlgTransSvr::CloseMode::Running);
}
