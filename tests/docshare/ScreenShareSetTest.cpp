/*
 * Drives the dialog that chooses between sharing the desktop and sharing one window, with fakes
 * for the window source, the sharing and the host. The fakes record calls as lines of text, and
 * comparing whole lists checks their order as well as their arguments. Desktop() supplies a fixed
 * set of windows, ShareWindows::List filters it to four rows, and the row numbers clicked in the
 * dialog tests rest on that order. ShowDialog reads the source again, so a change to it counts
 * from the next opening. The last test lists real windows under Xvfb.
 */
#include "support/FakeModules.h"
#include "support/FakeScreenShareSetHost.h"
#include "support/FakeShareWindowSource.h"
#include "support/PictureCheck.h"
#include "support/XvfbDisplay.h"

#include "docshare/DlgScreenShareSet.h"
#include "docshare/X11ShareWindowSource.h"
#include "foundation/ConfigManger.h"
#include "ui/QvPngButton.h"

#include <QCoreApplication>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kRoom = 0x500001;
const QString kOwnPid = QString::number(QCoreApplication::applicationPid());

// Makes a window that would be offered: viewable, with no owner or special type set here.
// Desktop() then spoils one property at a time.
ShareWindowInfo Window(std::uint32_t id, std::uint32_t pid, const QString &title)
{
    ShareWindowInfo info;
    info.window = id;
    info.processId = pid;
    info.title = title;
    info.viewable = true;
    return info;
}

// A desktop as the window manager lists it: two programs' windows, the room window (owned by
// the start-up window), and windows that must not be offered.
FakeShareWindowSource Desktop()
{
    FakeShareWindowSource source;
    source.paths = {{101, QStringLiteral("/usr/bin/editor")},
                    {102, QStringLiteral("/usr/bin/viewer")},
                    {103, QStringLiteral("/usr/bin/panel")},
                    {200, QStringLiteral("/opt/qv/QVClient")}};
    // Four of the eleven windows remain, in this order: row 0 is 0x100, row 1 is 0x200, row 2 is
    // the room and row 3 is 0x107. Another offered window put in between would shift the rows that
    // the dialog tests click.
    source.windows.push_back(Window(0x100, 101, QStringLiteral("Notes - Editor")));
    ShareWindowInfo dock = Window(0x300, 103, QStringLiteral("Panel"));
    dock.dockOrDesktop = true;
    source.windows.push_back(dock);
    source.windows.push_back(Window(0x200, 102, QStringLiteral("Picture Viewer")));
    ShareWindowInfo room = Window(kRoom, 200, QStringLiteral("Conference room"));
    room.owner = 0x400;
    source.windows.push_back(room);
    ShareWindowInfo dialog = Window(0x101, 101, QStringLiteral("Save as"));
    dialog.owner = 0x100;
    source.windows.push_back(dialog);
    ShareWindowInfo tool = Window(0x102, 101, QStringLiteral("Colours"));
    tool.toolWindow = true;
    source.windows.push_back(tool);
    ShareWindowInfo minimised = Window(0x103, 101, QStringLiteral("Minimised"));
    minimised.viewable = false;
    source.windows.push_back(minimised);
    // No title here, no process id in the next and no known program path for 999 in the one after:
    // each alone keeps a window out.
    source.windows.push_back(Window(0x104, 101, QString()));
    source.windows.push_back(Window(0x105, 0, QStringLiteral("No process")));
    source.windows.push_back(Window(0x106, 999, QStringLiteral("Another user's program")));
    source.windows.push_back(Window(0x107, 101, QString(600, QLatin1Char('x'))));
    return source;
}

} // namespace

TEST(ShareWindowsTest, OnlyVisibleTitledWindowsOfNamedProgramsAreOffered)
{
    FakeShareWindowSource source = Desktop();
    const std::vector<ShareWindowEntry> entries = ShareWindows::List(source, kRoom);
    QStringList titles;
    for (const ShareWindowEntry &entry : entries)
        titles << entry.title.left(20);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Notes - Editor"),
                                   QStringLiteral("Picture Viewer"),
                                   QStringLiteral("Conference room"),
                                   QString(20, QLatin1Char('x'))}));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].processId, 101u);
    EXPECT_EQ(entries[0].window, 0x100u);
    EXPECT_EQ(entries[3].title.size(), ShareWindows::kMaxTitle);
    // An owned window is offered only when it is the room window.
    EXPECT_EQ(ShareWindows::List(source, 0).size(), 3u);
}

namespace {

class ScreenShareSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language texts and skin images from the bundles beside the test, loaded once.
        static const bool loaded = [] {
            CConfigManger::Instance().LoadLanguage();
            CConfigManger::Instance().LoadSkinConfig();
            return true;
        }();
        (void)loaded;
        m_source = Desktop();
        m_host.screen = &m_screen;
        m_dialog = std::make_unique<CDlgScreenShareSet>(nullptr);
        // Source and host are set before ShowDialog, because opening fills the list from the
        // source.
        m_dialog->SetWindowSource(&m_source);
        m_dialog->SetHost(&m_host);
        m_dialog->ShowDialog();
    }

    void Click(int id) { m_dialog->Button(id)->click(); }

    // The dialog is given pointers to the source and the host, and the host to the screen, so the
    // dialog is declared last and destroyed first.
    FakeShareWindowSource m_source;
    FakeScreenShare m_screen;
    FakeScreenShareSetHost m_host;
    std::unique_ptr<CDlgScreenShareSet> m_dialog;
};

} // namespace

TEST_F(ScreenShareSetTest, TheDesktopIsSharedAtTheChosenRate)
{
    EXPECT_EQ(m_dialog->WindowList()->count(), 4);
    const QImage shot = Picture::Shot(*m_dialog, QStringLiteral("screen_share_choice.png"));
    // The list shows the first window's title on a white field.
    const QRect list = Picture::RectIn(m_dialog->WindowList(), m_dialog.get());
    // A bare field would be one colour; more than two means that text was drawn on it.
    EXPECT_GT(Picture::Colours(shot, list), 2);
    // The desktop box shows its checked image, the program box its unchecked one.
    const auto box = [&](int id) {
        return shot.copy(Picture::RectIn(m_dialog->Button(id), m_dialog.get()));
    };
    EXPECT_GT(Picture::Colours(box(CDlgScreenShareSet::IdDesktop), box(CDlgScreenShareSet::IdDesktop).rect()), 1);
    EXPECT_NE(box(CDlgScreenShareSet::IdDesktop), box(CDlgScreenShareSet::IdProgram));
    EXPECT_TRUE(m_dialog->Button(CDlgScreenShareSet::IdOk)->isEnabled());
    EXPECT_FALSE(m_dialog->Button(CDlgScreenShareSet::IdCancel)->isVisibleTo(m_dialog.get()));

    // Changes the third number of Configure, the rate, from 5 to 10; the test without X11 leaves
    // this click out and gets Configure 3 0 5 0.
    Click(CDlgScreenShareSet::IdOption);
    Click(CDlgScreenShareSet::IdOk);
    // The first number is 3 for the desktop and 1 for a window. No SetWindow stands between
    // Configure and Start, and the board target is 0x0, since no single window is shared.
    EXPECT_EQ(m_screen.calls, (QStringList{QStringLiteral("Configure 3 0 10 0"),
                                           QStringLiteral("Start 0")}));
    EXPECT_EQ(m_host.calls, (QStringList{QStringLiteral("HideMediaControl"),
                                         QStringLiteral("UpdateDocLayout"),
                                         QStringLiteral("BoardTarget 0x0")}));
    EXPECT_FALSE(m_dialog->isVisible());
}

TEST_F(ScreenShareSetTest, AChosenWindowIsConfiguredSetAndStarted)
{
    // Program mode without a choice: the message, and the dialog stays.
    Click(CDlgScreenShareSet::IdProgram);
    EXPECT_EQ(m_dialog->GetMode(), CDlgScreenShareSet::ModeProgram);
    Click(CDlgScreenShareSet::IdOk);
    // The media control is hidden before the choice is checked, so that call appears even when
    // just a message follows.
    EXPECT_EQ(m_host.calls, (QStringList{QStringLiteral("HideMediaControl"),
                                         QStringLiteral("Message 2332")}));
    EXPECT_TRUE(m_screen.calls.isEmpty());
    EXPECT_TRUE(m_dialog->isVisible());

    // A second click on a chosen row unchooses it; another row takes the choice.
    m_dialog->ClickRow(0);
    m_dialog->ClickRow(0);
    EXPECT_FALSE(m_dialog->Entries()[0].chosen);
    m_dialog->ClickRow(0);
    m_dialog->ClickRow(1);
    EXPECT_FALSE(m_dialog->Entries()[0].chosen);
    EXPECT_TRUE(m_dialog->Entries()[1].chosen);
    // The choice is held twice, as chosen in the entry and as the check state of the list item,
    // and both must change together.
    EXPECT_EQ(m_dialog->WindowList()->item(1)->checkState(), Qt::Checked);
    m_host.calls.clear();
    Click(CDlgScreenShareSet::IdOk);
    // Window 0x200 of process 102 appears as 512 here and in hexadecimal in BoardTarget. The room
    // window goes along in a second SetWindow under this process's own id, and both come before
    // Start.
    EXPECT_EQ(m_screen.calls,
              (QStringList{QStringLiteral("Configure 1 0 5 0"),
                           QStringLiteral("SetWindow 102 512"),
                           QStringLiteral("SetWindow %1 %2").arg(kOwnPid).arg(kRoom),
                           QStringLiteral("Start 0")}));
    EXPECT_EQ(m_host.calls, (QStringList{QStringLiteral("HideMediaControl"),
                                         QStringLiteral("UpdateDocLayout"),
                                         QStringLiteral("BoardTarget 0x200")}));
    EXPECT_EQ(m_dialog->GetShareFlags(), 0u);

    // The desktop box clears the choice.
    m_dialog->ShowDialog();
    EXPECT_TRUE(m_dialog->Entries()[1].chosen) << "the last choice is kept";
    Click(CDlgScreenShareSet::IdDesktop);
    EXPECT_FALSE(m_dialog->Entries()[1].chosen);
    EXPECT_EQ(m_dialog->GetMode(), CDlgScreenShareSet::ModeDesktop);
}

// While sharing runs: the question first; the window shared already changes nothing and the
// dialog stays; another window retargets the sharing and hides the room.
TEST_F(ScreenShareSetTest, RetargetingARunningSharingAsksFirst)
{
    // No click on IdProgram is needed: choosing a row switches from desktop to program mode, as
    // the 1 in the Configure line further down shows.
    m_dialog->ClickRow(1);
    Click(CDlgScreenShareSet::IdOk);
    m_screen.calls.clear();
    m_host.calls.clear();
    // The host now reports sharing as running, which makes IdOk ask first. The lists were cleared
    // so that the calls of the first start do not count.
    m_host.state = 1;

    // The first start closed the dialog, so it is opened again. Row 1 is still chosen, so the next
    // two tries name the window already shared.
    m_dialog->ShowDialog();
    m_host.agree = false;
    Click(CDlgScreenShareSet::IdOk);
    // A refusal ends it here: not even HideMediaControl follows, though it is the first call when
    // sharing starts.
    EXPECT_EQ(m_host.calls, QStringList{QStringLiteral("Confirm 5441")});
    EXPECT_TRUE(m_screen.calls.isEmpty());

    m_host.agree = true;
    Click(CDlgScreenShareSet::IdOk);
    EXPECT_TRUE(m_screen.calls.isEmpty()) << m_screen.calls.join(';').toStdString();
    EXPECT_TRUE(m_dialog->isVisible());

    m_host.calls.clear();
    m_dialog->ClickRow(2);
    Click(CDlgScreenShareSet::IdOk);
    // No Start follows, because sharing already runs. The room is set twice, under process 200
    // from the window list and under this process's own id.
    EXPECT_EQ(m_screen.calls,
              (QStringList{QStringLiteral("Configure 1 0 5 1"),
                           QStringLiteral("SetWindow 200 %1").arg(kRoom),
                           QStringLiteral("SetWindow %1 %2").arg(kOwnPid).arg(kRoom)}));
    EXPECT_EQ(m_host.calls, (QStringList{QStringLiteral("Confirm 5441"),
                                         QStringLiteral("HideMediaControl"),
                                         QStringLiteral("UpdateDocLayout"),
                                         QStringLiteral("BoardTarget 0x%1").arg(kRoom, 0, 16),
                                         QStringLiteral("HideRoom"),
                                         QStringLiteral("RefreshFullDock")}));
    EXPECT_EQ(m_dialog->GetShareFlags(), 1u) << "the room itself is shared: it stays on screen";
}

TEST_F(ScreenShareSetTest, WithoutX11OnlyTheDesktopIsOffered)
{
    // Puts the dialog into program mode with a choice, so the return to desktop mode below is a
    // real change.
    m_dialog->ClickRow(0);
    m_source.available = false;
    m_dialog->ShowDialog();
    EXPECT_EQ(m_dialog->WindowList()->count(), 0);
    EXPECT_FALSE(m_dialog->Button(CDlgScreenShareSet::IdProgram)->isEnabled());
    EXPECT_EQ(m_dialog->GetMode(), CDlgScreenShareSet::ModeDesktop);
    EXPECT_EQ(m_dialog->Button(CDlgScreenShareSet::IdDesktop)->GetCheck(), 1);
    Picture::Shot(*m_dialog, QStringLiteral("screen_share_choice_no_x11.png"));
    Click(CDlgScreenShareSet::IdOk);
    EXPECT_EQ(m_screen.calls.first(), QStringLiteral("Configure 3 0 5 0"));
}

// Under an X server of its own: two programs' windows are listed from the window manager's
// client list, the dock and the desktop are not.
TEST(ShareWindowsX11Test, TheWindowManagersListGivesTheProgramsWindows)
{
    XvfbDisplay display;
    // Start returns the reason for a failure and an empty string on success. Without a usable X
    // server the test is skipped, not failed.
    if (const QString why = display.Start(640, 480); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The windows carry this process's id because List wants a program path for it, and that path
    // can be compared with the running binary at the end.
    const std::uint32_t pid = std::uint32_t(QCoreApplication::applicationPid());
    display.CreateWindow({10, 10, 200, 100, Qt::white, "First program", pid});
    display.CreateWindow({220, 10, 200, 100, Qt::white, "Second program", pid});
    display.CreateWindow({0, 440, 640, 40, Qt::gray, "Panel", pid, "_NET_WM_WINDOW_TYPE_DOCK"});
    display.CreateWindow({0, 0, 640, 480, Qt::black, "Desktop", pid, "_NET_WM_WINDOW_TYPE_DESKTOP"});
    display.CreateWindow({10, 200, 100, 50, Qt::white, "Palette", pid, "_NET_WM_WINDOW_TYPE_UTILITY"});
    // Comes after the last CreateWindow and before the source reads, since the source finds the
    // windows through this list.
    display.ListClients();

    // Connects to the private display by name, so windows on the user's own screen cannot get into
    // the result.
    CX11ShareWindowSource source(display.Name());
    ASSERT_TRUE(source.IsAvailable());
    QStringList titles;
    for (const ShareWindowEntry &entry : ShareWindows::List(source, 0)) {
        titles << entry.title;
        EXPECT_EQ(entry.processId, pid);
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("First program"),
                                   QStringLiteral("Second program")}));
    EXPECT_EQ(source.ProcessPath(pid), QCoreApplication::applicationFilePath());
}
