// The chair's dialogs on their own, with the shared fake host: the H.323 address check and
// history, the roll call's records, filter and export, the marquee editor's counter and keys,
// the bulletin strip's scrolling, and the look of each dialog at scale 1 and 2.
#include "support/FakeChairDialogHost.h"

#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "platform/Profile.h"
#include "room/DlgBullBoardStand.h"
#include "room/DlgCallH323.h"
#include "room/DlgConfRollcall.h"
#include "room/DlgConfSet.h"
#include "room/DlgHouselamp.h"
#include "room/H323History.h"
#include "room/RollCallList.h"
#include "ui/ComboBoxXP.h"
#include "ui/EditXP.h"
#include "ui/IconListBox.h"
#include "ui/ListCtrlCl.h"
#include "ui/QVEditEx.h"
#include "ui/ToolkitTheme.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Profile;

// Drives the chair's dialogs by calling their handlers directly in place of clicks and timer
// ticks, then reads the outcome from their widgets, from the history file and from what the fake
// host recorded. Expected captions are looked up by id in the loaded language table, so the checks
// do not depend on the wording. The fixture gives each test its own folder and host; the dialogs
// are locals of the test body and therefore die before the host they point to. The address check
// and the roll call's list building need no dialog and are tested as plain functions. The look
// tests reuse the fixture and add a scale parameter.
class ChairDialogs : public ::testing::Test
{
protected:
    // GoogleTest runs this once for each suite that uses the fixture, so the derived look suite
    // loads the language and skin as well, before its first dialog is built.
    static void SetUpTestSuite()
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
    }
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    QString File(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    // A fresh folder per test keeps the history files apart: two tests may both use H323Record.ini
    // without seeing each other's records.
    QTemporaryDir m_folder;
    // Its list of message boxes grows through the whole test, so comparing it with a one-element
    // list also proves that no earlier step raised a box.
    FakeChairDialogHost m_host;
};

// ---- H.323 --------------------------------------------------------------------------------

struct AddressCase
{
    // Read as UTF-8, because one case starts with a full-width digit.
    const char *text;
    bool valid;
};

class AddressTable : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(AddressTable, IsValidIPv4)
{
    EXPECT_EQ(H323History::IsValidIPv4(QString::fromUtf8(GetParam().text)), GetParam().valid)
        << GetParam().text;
}

// The cases fix the rules at their edges: exactly four parts, each at most 255 and at most three
// digits long, so 010 passes while 0004 does not. Blanks may stand before a number but not after
// the last one, and a full-width digit does not count as a digit.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressTable,
    ::testing::Values(AddressCase{"1.2.3.4", true}, AddressCase{"192.168.1.255", true},
                      AddressCase{"0.0.0.0", true}, AddressCase{"010.1.1.1", true},
                      AddressCase{" 10. 1.2.3", true}, AddressCase{"192.168.1.256", false},
                      AddressCase{"1.2.3", false}, AddressCase{"1.2.3.4.5", false},
                      AddressCase{"1.2.3.4x", false}, AddressCase{"1.2.3.4;x", false},
                      AddressCase{"1.2.3.4 ", false}, AddressCase{"-1.2.3.4", false},
                      AddressCase{"a.b.c.d", false}, AddressCase{"1..3.4", false},
                      AddressCase{"", false}, AddressCase{"1.2.3.0004", false},
                      AddressCase{"１.2.3.4", false}));

TEST_F(ChairDialogs, H323DialKeepsTwentyOneRecordsThatSurviveARestart)
{
    const QString file = File("H323Record.ini");
    {
        // The inner scope destroys this dialog before the second one is built, so the rows that
        // one shows can only come from the file.
        CDlgCallH323 dialog(nullptr);
        dialog.SetHost(&m_host);
        dialog.SetHistoryFile(file);
        for (int i = 1; i <= 22; ++i) {
            dialog.AddressEdit()->setText(QStringLiteral("10.0.0.%1").arg(i));
            // OnDial is a toggle: idle it starts a call, calling it hangs up. The address is set
            // anew each round because the dialog changes the edit's text during a call.
            dialog.OnDial();
            ASSERT_TRUE(dialog.IsCalling());
            EXPECT_FALSE(dialog.AddressEdit()->isEnabled());
            // Column 0 holds the address, 1 the time and 2 the state. The new record is already in
            // row 1 while the call is still going on.
            EXPECT_EQ(dialog.History()->GetItemText(1, 2), GetLangString(10072));
            dialog.OnDial(); // hang up
            EXPECT_FALSE(dialog.IsCalling());
            EXPECT_EQ(dialog.History()->GetItemText(1, 2), GetLangString(10057));
        }
        // The heading row and the 21 newest records.
        ASSERT_EQ(dialog.History()->GetItemCount(), 22);
        EXPECT_EQ(dialog.History()->GetItemText(0, 0), GetLangString(10063));
        EXPECT_EQ(dialog.History()->GetItemText(1, 0), QStringLiteral("10.0.0.22"));
        EXPECT_EQ(dialog.History()->GetItemText(21, 0), QStringLiteral("10.0.0.2"));
    }
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("H323Record"), QStringLiteral("Count"), -1, file),
              21);
    CDlgCallH323 again(nullptr);
    again.SetHistoryFile(file);
    ASSERT_EQ(again.History()->GetItemCount(), 22);
    EXPECT_EQ(again.History()->GetItemText(1, 0), QStringLiteral("10.0.0.22"));
    // The file keeps only the address and the time of a record, so a loaded row has no state of
    // its own and is shown with the same text as a call that was hung up.
    EXPECT_EQ(again.History()->GetItemText(1, 2), GetLangString(10057)) << "loaded rows ended";
    EXPECT_FALSE(again.History()->GetItemText(1, 1).isEmpty());

    // Deleting with the heading row selected deletes nothing; a record row goes; clear leaves
    // the heading row and Count 0.
    again.History()->setCurrentItem(again.History()->topLevelItem(0));
    again.OnDeleteRecord();
    EXPECT_EQ(again.History()->GetItemCount(), 22);
    again.History()->setCurrentItem(again.History()->topLevelItem(1));
    again.OnDeleteRecord();
    EXPECT_EQ(again.History()->GetItemCount(), 21);
    EXPECT_EQ(again.History()->GetItemText(1, 0), QStringLiteral("10.0.0.21"));
    again.OnClearRecords();
    EXPECT_EQ(again.History()->GetItemCount(), 1);
    // Read while the dialog is still alive: clearing writes the file at once and does not wait for
    // the dialog to be destroyed.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("H323Record"), QStringLiteral("Count"), -1, file),
              0);
}

// Follows three calls through one dialog: one refused, one answered and one that runs out of time.
// OnWatchTick is called by hand, so the test does not have to wait for the watch timer.
TEST_F(ChairDialogs, H323RefusesABadAddressAndWatchesForTheCallee)
{
    CDlgCallH323 dialog(nullptr);
    dialog.SetHost(&m_host);
    dialog.SetHistoryFile(File("H323Record.ini"));
    // Refused: a message, nothing recorded.
    dialog.AddressEdit()->setText(QStringLiteral("192.168.1.256"));
    dialog.OnDial();
    EXPECT_EQ(m_host.boxes, QStringList{GetLangString(10081)});
    EXPECT_FALSE(dialog.IsCalling());
    // A count of 1 is the heading row alone.
    EXPECT_EQ(dialog.History()->GetItemCount(), 1);

    // The callee joins under its address: connected.
    dialog.AddressEdit()->setText(QStringLiteral("1.2.3.4"));
    dialog.OnDial();
    ASSERT_TRUE(dialog.IsCalling());
    // During a call the edit holds a prefix followed by the address, so its text is not an address
    // that could be dialled again as it stands.
    EXPECT_EQ(dialog.AddressEdit()->text(), GetLangString(10084) + QStringLiteral("1.2.3.4"));
    // A click on a row while calling leaves the edit alone.
    dialog.OnRowClicked(1);
    EXPECT_EQ(dialog.AddressEdit()->text(), GetLangString(10084) + QStringLiteral("1.2.3.4"));
    // A tick that does not find the callee leaves the call going; only the tick after the name
    // appears ends it as connected.
    dialog.OnWatchTick();
    EXPECT_TRUE(dialog.IsCalling());
    m_host.names << QStringLiteral("1.2.3.4");
    dialog.OnWatchTick();
    EXPECT_FALSE(dialog.IsCalling());
    EXPECT_EQ(dialog.History()->GetItemText(1, 2), GetLangString(10075));
    EXPECT_TRUE(dialog.AddressEdit()->text().isEmpty());

    // Nobody comes: no answer after the 20th tick.
    dialog.AddressEdit()->setText(QStringLiteral("5.6.7.8"));
    dialog.OnDial();
    for (int tick = 1; tick < CDlgCallH323::kWatchTicks; ++tick)
        dialog.OnWatchTick();
    EXPECT_TRUE(dialog.IsCalling());
    dialog.OnWatchTick();
    EXPECT_FALSE(dialog.IsCalling());
    EXPECT_EQ(dialog.History()->GetItemText(1, 2), GetLangString(10078));
    EXPECT_EQ(dialog.DialButton()->GetWindowText(), GetLangString(7315));

    // Idle, a row click takes its address; the heading row does nothing; no row empties it.
    dialog.OnRowClicked(2);
    EXPECT_EQ(dialog.AddressEdit()->text(), QStringLiteral("1.2.3.4"));
    dialog.OnRowClicked(0);
    EXPECT_EQ(dialog.AddressEdit()->text(), QStringLiteral("1.2.3.4"));
    dialog.OnRowClicked(-1);
    EXPECT_TRUE(dialog.AddressEdit()->text().isEmpty());
}

// A record is stored as the address, a semicolon and the time, so the semicolon must not occur
// inside either part; loading and saving each have to cope with one that does.
TEST_F(ChairDialogs, H323HistoryKeepsItsRecordsWhole)
{
    const QString file = File("H323Record.ini");
    // A value without its time is skipped; a stray ';' in a time stays out of the address.
    WritePrivateProfileString(QStringLiteral("H323Record"), QStringLiteral("Count"),
                              QStringLiteral("3"), file);
    WritePrivateProfileString(QStringLiteral("H323Record"), QStringLiteral("Record_1"),
                              QStringLiteral("1.1.1.1;2026-01-02 03:04:05"), file);
    WritePrivateProfileString(QStringLiteral("H323Record"), QStringLiteral("Record_2"),
                              QStringLiteral("2.2.2.2"), file);
    WritePrivateProfileString(QStringLiteral("H323Record"), QStringLiteral("Record_3"),
                              QStringLiteral("3.3.3.3;2026-01-02;x"), file);
    const auto records = H323History::Load(file);
    // Count says 3, but Record_2 has no semicolon and is dropped without ending the loading, so
    // Record_3 becomes the second result.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].address, QStringLiteral("1.1.1.1"));
    EXPECT_EQ(records[1].address, QStringLiteral("3.3.3.3"));
    EXPECT_EQ(records[1].time, QStringLiteral("2026-01-02"));
    H323History::Save(file, {{QStringLiteral("4.4.4.4;5"), QStringLiteral("t")}});
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("H323Record"), QStringLiteral("Record_1"),
                                      QString(), file),
              QStringLiteral("4.4.4.45;t"));
}

// ---- Roll call ----------------------------------------------------------------------------

ST_ROLLCALL_ITEM Member(uint32_t id, const QString &name, uint8_t kind, uint8_t present)
{
    // Zeroed first, because the copies below bring no terminator along: the zeros behind the name
    // end it. The name must be shorter than both arrays. Sizes are doubled since a UTF-16 unit
    // takes two bytes.
    ST_ROLLCALL_ITEM item{};
    item.memberId = id;
    std::memcpy(item.name, name.utf16(), std::size_t(name.size()) * 2);
    std::memcpy(item.displayName, name.utf16(), std::size_t(name.size()) * 2);
    item.kind = kind;
    item.present = present;
    return item;
}

ST_USER_ITEM_DEPT User(uint32_t secondId, const QString &name, uint8_t kind)
{
    ST_USER_ITEM_DEPT user{};
    // Keeps the low 16 bits of the id with the last three cleared: 100 becomes 96, and 0x80000005
    // becomes 0. Distinct members can thus share a userId, while secondId stays whole.
    user.userId = uint16_t(secondId & 0xFFF8);
    user.secondId = secondId;
    std::memcpy(user.name, name.utf16(), std::size_t(name.size()) * 2);
    user.kind = kind;
    return user;
}

// One expected record; listName is the name as displayed, including the suffix of an anonymous
// participant.
struct RollCallRow
{
    uint32_t id;
    const char *listName;
    uint8_t kind;
    uint8_t present;
};

// The server's members (one says present but is not in the room; one present member's kind
// comes from the room), an anonymous participant, and a guest who is no member.
RollCallList::Result Sample()
{
    // Given out of order on purpose: the result is expected as 100, 200, 300, followed by the
    // anonymous participant.
    const ST_ROLLCALL_ITEM members[] = {
        Member(300, QStringLiteral("Carol"), 1, 1),
        Member(100, QStringLiteral("Alice"), 1, 0),
        Member(200, QStringLiteral("Bob"), 0, 1),
    };
    // Only Alice is both a member and in the room. Visitor gets a record of his own, whereas Guest
    // gets none and shows up only in the attendance.
    const std::vector<ST_USER_ITEM_DEPT> users = {
        User(100, QStringLiteral("Alice"), 5),
        User(0x80000005u, QStringLiteral("Visitor"), 2),
        User(400, QStringLiteral("Guest"), 1),
    };
    return RollCallList::Build(members, 3, users, QStringLiteral("(昵称)"));
}

TEST(RollCallList, MarksPresenceFromTheRoomAndAddsTheAnonymous)
{
    const RollCallList::Result result = Sample();
    const RollCallRow expected[] = {
        {100, "Alice", 5, 1},       // present; the room's kind, not the server's
        {200, "Bob", 0, 0},         // the server said present; not in the room
        {300, "Carol", 1, 0},
        {0x80000005u, "Visitor(昵称)", 2, 1},
    };
    // Must stop the test on a mismatch, since the loop indexes the records by the length of the
    // expected table.
    ASSERT_EQ(result.records.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ST_ROLLCALL_ITEM &r = result.records[i];
        EXPECT_EQ(uint32_t(r.memberId), expected[i].id) << i;
        EXPECT_EQ(RollCallList::DisplayName(r), QString::fromUtf8(expected[i].listName)) << i;
        EXPECT_EQ(uint8_t(r.kind), expected[i].kind) << i;
        EXPECT_EQ(uint8_t(r.present), expected[i].present) << i;
    }
    // Three in the room; absence counted from the records (total − attendance would be 1).
    EXPECT_EQ(result.attendance, 3);
    // Bob and Carol. Attendance counts Alice, Visitor and Guest, and as Guest has no record the
    // two figures add up to 5 for 4 records.
    EXPECT_EQ(result.absence, 2);
    // Filters: all, present, absent, and an unknown one.
    EXPECT_EQ(RollCallList::Filter(result.records, 0).size(), 4u);
    // Alice and Visitor are present; the next filter yields Bob and Carol.
    EXPECT_EQ(RollCallList::Filter(result.records, 1).size(), 2u);
    EXPECT_EQ(RollCallList::Filter(result.records, 2).size(), 2u);
    // An unknown filter gives an empty list and does not fall back to showing everyone.
    EXPECT_EQ(RollCallList::Filter(result.records, 3).size(), 0u);
}

TEST(RollCallList, ExportIsUtf16WithTheHeaderAndOneLinePerRecord)
{
    RollCallList::StatusTexts status;
    // Gives each of the six statuses its own text, so the output reveals which group was chosen.
    // Kinds 0 and 5 (Bob, Alice) use group 1, kind 1 (Carol) group 0 and kind 2 (Visitor) group 2.
    for (int i = 0; i < 3; ++i) {
        status.present[i] = QStringLiteral("P%1").arg(i);
        status.absent[i] = QStringLiteral("A%1").arg(i);
    }
    // The time is passed in, which keeps the output fixed. The anonymous suffix is an argument
    // too: the records were built with another one, yet the export must show this one, without
    // both appearing.
    const QByteArray bytes = RollCallList::ExportBytes(
        Sample().records, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), QStringLiteral("[anon]"),
        status);
    // The golden text: numbers in 6 columns, names in 16, the status of the kind's group.
    const QString golden = QStringLiteral("2026-03-04 05:06:07\r\n\r\n"
                                          "1     Alice           P1\r\n"
                                          "2     Bob             A1\r\n"
                                          "3     Carol           A0\r\n"
                                          "4     Visitor[anon]   P2\r\n");
    // The byte order mark of little-endian UTF-16. The text after it is appended in the machine's
    // own byte order, so the expectation holds on little-endian machines.
    QByteArray expected("\xFF\xFE", 2);
    expected.append(reinterpret_cast<const char *>(golden.utf16()), golden.size() * 2);
    EXPECT_EQ(bytes, expected);
}

TEST_F(ChairDialogs, RollCallWithoutAConferenceTellsAndExportsNothing)
{
    CDlgConfRollcall dialog(nullptr);
    dialog.SetHost(&m_host);
    int asked = 0;
    // Stands in for the file dialog and counts its calls; a count of 0 shows that the export gave
    // up before asking for a file name.
    dialog.SetFileChooser([&](const QString &) { ++asked; return File("x.txt"); });
    dialog.RefreshList(0);
    EXPECT_EQ(m_host.boxes, QStringList{GetLangString(10036)});
    EXPECT_EQ(dialog.List()->count(), 0);
    dialog.ExportRecords();
    EXPECT_EQ(asked, 0) << "an empty list exports nothing";
}

// ---- Marquee editor and bulletin strip --------------------------------------------------------

TEST_F(ChairDialogs, MarqueeEditorCountsLocksAndKeepsItsKeys)
{
    CDlgHouselamp lamp(nullptr);
    lamp.SetHost(&m_host);
    QStringList notices;
    // Collects what the editor publishes; an empty string in this list is the request to stop.
    lamp.SetNoticeSink([&](const QString &text) { notices << text; });
    lamp.ShowAndFocus(SW_SHOW);
    EXPECT_EQ(lamp.CounterText(), QStringLiteral("0/100"));
    // 120 characters are cut to 100. The limit and the counter go by characters, not bytes, which
    // is why a non-Latin one is used.
    lamp.TextEdit()->setPlainText(QString(120, QChar(0x4F1A)));
    EXPECT_EQ(lamp.TextEdit()->toPlainText().size(), 100);
    EXPECT_EQ(lamp.CounterText(), QStringLiteral("100/100"));

    // Space is swallowed; a pasted one stays.
    lamp.TextEdit()->setPlainText(QStringLiteral("a b"));
    lamp.TextEdit()->setFocus();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // sendEvent delivers the key before it returns, so the text can be checked right away. The
    // blank already in the text came through setPlainText, which does not pass through key
    // handling.
    QApplication::sendEvent(lamp.TextEdit(), &space);
    EXPECT_EQ(lamp.TextEdit()->toPlainText(), QStringLiteral("a b"));
    // Escape does not close the editor.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the dialog itself, since a QDialog closes on Escape by default.
    QApplication::sendEvent(&lamp, &escape);
    EXPECT_TRUE(lamp.isVisible());

    // A participant without the rights publishes nothing; an empty text asks for one.
    m_host.chair = false;
    // The text is still "a b" here, so it is the missing right and not an empty text that stops
    // the publishing. No box is raised either: the list checked below holds only the one for the
    // empty text.
    lamp.OnPublish();
    EXPECT_TRUE(notices.isEmpty());
    m_host.chair = true;
    lamp.TextEdit()->clear();
    lamp.OnPublish();
    EXPECT_EQ(m_host.boxes, QStringList{GetLangString(10096)});
    EXPECT_TRUE(notices.isEmpty());

    // Published: shown at once; locked when the conference reports it; stop clears it.
    lamp.TextEdit()->setPlainText(QStringLiteral("Break"));
    lamp.OnPublish();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Break")});
    // Publishing alone does not change the editor's state; it counts as running only after
    // UpdateState brings the conference's report.
    EXPECT_FALSE(lamp.IsRunning());
    lamp.UpdateState(QStringLiteral("Break"), 1);
    EXPECT_TRUE(lamp.IsRunning());
    EXPECT_TRUE(lamp.TextEdit()->isReadOnly());
    EXPECT_FALSE(lamp.isVisible());
    EXPECT_EQ(lamp.PublishButton()->GetWindowText(), GetLangString(10093));
    // While a marquee is running the same button means stop, and it publishes an empty text.
    lamp.OnPublish();
    EXPECT_EQ(notices.last(), QString());
    // Both reports pass the same second argument, so it is the empty text that unlocks the editor
    // and restores the caption.
    lamp.UpdateState(QString(), 1);
    EXPECT_FALSE(lamp.IsRunning());
    EXPECT_FALSE(lamp.TextEdit()->isReadOnly());
    EXPECT_EQ(lamp.PublishButton()->GetWindowText(), GetLangString(10090));
}

// Ticks are called by hand and the loop never enters the event loop, so the strip's own running
// timer cannot slip in extra steps.
TEST_F(ChairDialogs, BulletinStripScrollsOffTheLeftAndComesBackAtTheRight)
{
    QWidget bar;
    bar.resize(400, 40);
    CDlgBullBoardStand strip(&bar);
    strip.setGeometry(0, 0, 200, 30);
    strip.Create();
    bar.show();
    strip.show();
    const QString text = QString(60, u'W');
    strip.SetNotice(text);
    // Everything below needs a text that does not fit, so the test stops here if the font makes it
    // too narrow.
    ASSERT_GT(strip.TextWidth(), strip.width()) << "wider than the strip";
    QRect place = strip.NoticeEdit()->geometry();
    EXPECT_EQ(place.left(), 0);
    EXPECT_EQ(place.top(), Scaled(3));
    EXPECT_EQ(place.width(), strip.TextWidth());
    EXPECT_TRUE(strip.IsTimerRunning(CDlgBullBoardStand::kTimerScroll));

    // Step by step until the whole text has left at the left, then it re-enters at the right.
    int lastRight = place.right();
    int ticks = 0;
    for (; ticks < 10000; ++ticks) {
        strip.OnScrollTick();
        const QRect now = strip.NoticeEdit()->geometry();
        // The text starts at 0 and only moves left, so a positive position can only mean that it
        // has come back in.
        if (now.left() > 0) {
            // QRect::right() is the last column inside, hence the + 1. The step after the last
            // seen position must have brought the right edge to 0 or less: with a step of 1 and
            // lastRight 0, 0 + 1 - 1 gives 0, and nothing was left to see.
            EXPECT_LT(lastRight + 1 - CDlgBullBoardStand::Step(), 1) << "left completely first";
            EXPECT_EQ(now.left(), strip.width());
            EXPECT_EQ(now.width(), place.width());
            break;
        }
        // Measured from the starting place and not from the previous tick, so a single wrong step
        // would show in every later one. Ticks count from 0, so the first pass expects exactly one
        // step.
        EXPECT_EQ(now.left(), place.left() - (ticks + 1) * CDlgBullBoardStand::Step());
        lastRight = now.right();
    }
    // Shows that the loop ended through the break, without which the checks of the re-entry would
    // never have run.
    EXPECT_LT(ticks, 10000);
    place = strip.NoticeEdit()->geometry();
    // Hiding stops the timer; showing starts it again from where the text stood.
    strip.hide();
    EXPECT_FALSE(strip.IsTimerRunning(CDlgBullBoardStand::kTimerScroll));
    strip.show();
    EXPECT_TRUE(strip.IsTimerRunning(CDlgBullBoardStand::kTimerScroll));
    // The place was taken after the re-entry, so this would fail if showing the strip put the text
    // back at its start.
    EXPECT_EQ(strip.NoticeEdit()->geometry(), place);
}

// ---- The look at scale 1 and 2 ---------------------------------------------------------------

class ScaleGuard
{
public:
    // The scale is one global for the whole process. Restoring it in the destructor also covers a
    // test that returns early on a failed ASSERT, so later tests do not inherit scale 2.
    explicit ScaleGuard(double scale) : m_old(g_fExchangePW) { g_fExchangePW = scale; }
    ~ScaleGuard() { g_fExchangePW = m_old; }

private:
    double m_old;
};

// Takes its sizes unscaled, so one set of numbers serves each scale.
class ChairDialogLook : public ChairDialogs, public ::testing::WithParamInterface<double>
{
protected:
    // Saves the picture and checks its size, the white body, the title band and the primary
    // button's accent colour.
    void Check(QWidget &dialog, const QString &name, QSize size, CQvPngButton *primary)
    {
        dialog.show();
        // Lets the pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        // Saved ahead of the pixel checks, so there is a picture to look at when one of them
        // fails. The scale is part of the name, as in confset-scale2.png, which keeps the runs
        // from overwriting each other.
        EXPECT_TRUE(shot.save(TestSupport::OutputDir()
                              + QStringLiteral("/%1-scale%2.png").arg(name).arg(GetParam())));
        EXPECT_EQ(dialog.size(), QSize(Scaled(size.width()), Scaled(size.height()))) << name.toStdString();
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - Scaled(6)), QColor(Qt::white))
            << name.toStdString() << ": white body";
        EXPECT_NE(shot.pixelColor(Scaled(4), Scaled(4)), QColor(Qt::white))
            << name.toStdString() << ": the title band";
        const QPoint centre = primary->geometry().center();
        // Sampled close to the left edge at half height, to stay clear of the caption. The
        // button's position is relative to its parent, so this works for a button placed directly
        // on the dialog and a picture with one pixel per widget unit.
        EXPECT_EQ(shot.pixelColor(primary->x() + Scaled(3), centre.y()),
                  ColorFromRef(ToolkitTheme::AccentColor()))
            << name.toStdString() << ": the primary button in the accent colour";
        EXPECT_FALSE(primary->GetWindowText().isEmpty()) << name.toStdString();
    }
};

TEST_P(ChairDialogLook, EachDialog)
{
    // Must come before the dialogs: they are then built at the new scale, and being destroyed in
    // reverse order they are gone before the old one returns.
    ScaleGuard scale(GetParam());
    CDlgConfSet settings(nullptr);
    settings.SetHost(&m_host);
    settings.ShowDlg();
    EXPECT_FALSE(settings.Switch(CDlgConfSet::IdChatGroups)->isVisible());
    EXPECT_FALSE(settings.Label(CDlgConfSet::IdChatGroups)->isVisible());
    // Outside a conference every switch shows off.
    EXPECT_EQ(settings.Switch(CDlgConfSet::IdLock)->GetCheck(), 0);
    Check(settings, QStringLiteral("confset"), QSize(308, 322),
          settings.Switch(CDlgConfSet::IdApply));

    CDlgConfRollcall rollcall(nullptr);
    rollcall.SetHost(&m_host);
    // An empty name stands for a cancelled choice and keeps a real file dialog from blocking the
    // test.
    rollcall.SetFileChooser([](const QString &) { return QString(); });
    Check(rollcall, QStringLiteral("rollcall"), QSize(320, 468),
          rollcall.ExportButton());
    // Drops messages raised so far, since the roll call reports a missing conference.
    m_host.boxes.clear();

    CDlgCallH323 h323(nullptr);
    h323.SetHost(&m_host);
    // Points the history at the test's empty folder, so that the picture does not depend on
    // records from elsewhere.
    h323.SetHistoryFile(File("H323Record.ini"));
    Check(h323, QStringLiteral("h323"), QSize(542, 531), h323.DialButton());

    CDlgHouselamp lamp(nullptr);
    lamp.SetHost(&m_host);
    lamp.ShowAndFocus(SW_SHOW);
    Check(lamp, QStringLiteral("houselamp"), QSize(380, 294), lamp.PublishButton());
}

INSTANTIATE_TEST_SUITE_P(Scales, ChairDialogLook, ::testing::Values(1.0, 2.0));

} // namespace
