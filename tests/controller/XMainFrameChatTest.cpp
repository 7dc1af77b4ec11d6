// The chat through the real controller on the loopback service: the panel's chat page, lines
// that arrive from others and go out to them, the undelivered notice and the room's notes in
// the system-message pane.
#include "support/LoopbackRoomFixture.h"
#include "support/PictureCheck.h"

#include "chat/ChatPayload.h"
#include "chat/DlgChat.h"
#include "chat/DlgChatShow.h"
#include "chat/DlgSystemChat.h"
#include "common/TestSupport.h"
#include "foundation/TextConvert.h"
#include "interfaces/SubCommandCodes.h"
#include "foundation/DisplayScale.h"
#include "login/DlgSysSet.h"
#include "login/DlgSysSetChild.h"
#include "ui/ComboBoxXP.h"
#include "ui/IdListModel.h"
#include "ui/DlgPopMsg.h"
#include "ui/TransparentStatic.h"
#include "ui/QVTabButtonGDI.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <vector>

namespace {

class ChatRoomTest : public XMainFrameRoomTest
{
protected:
    void SetUp() override
    {
        XMainFrameRoomTest::SetUp();
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] { return m_list->TreeHasUser(kAlice) && m_list->TreeHasUser(kBob); }, 10000));
        m_chat = m_list->Chat();
        ASSERT_NE(m_chat, nullptr);
        // The conference's chat rights arrive after the participants; until then the list
        // offers the chairs alone, and a line typed went to them.
        ASSERT_TRUE(TestSupport::WaitFor([&] { return m_chat->FindTarget(0) == 0; }, 10000));
    }

    // Received lines (not own, not notices) that hold the text.
    const CDlgChatShow::Entry *Received(const QString &text) const
    {
        for (const CDlgChatShow::Entry &entry : m_chat->History()->Entries()) {
            if (!entry.own && !entry.notice && entry.text == text)
                return &entry;
        }
        return nullptr;
    }

    CDlgChat *m_chat = nullptr;
};

} // namespace

// The scenario lets the plain user write to everybody and privately: his list holds everybody
// (selected), the chairs and the others, never himself; who leaves leaves the list.
TEST_F(ChatRoomTest, TargetListFollowsTheRights)
{
    // The list is built again when the conference's chat rights arrive, after the participants.
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_chat->FindTarget(kAlice) >= 2 && m_chat->FindTarget(kBob) >= 2; }, 10000));
    const CComboBoxXP *targets = m_chat->Targets();
    ASSERT_GE(targets->count(), 4);
    EXPECT_EQ(targets->currentIndex(), 0);
    EXPECT_EQ(m_chat->FindTarget(0), 0);
    EXPECT_EQ(m_chat->FindTarget(1), 1);
    EXPECT_EQ(targets->itemText(0), GetLangString(9815));
    EXPECT_GE(m_chat->FindTarget(kAlice), 2);
    EXPECT_EQ(m_chat->FindTarget(m_self), -1);
    Service().Leave(kOpenConf, kBob);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_chat->FindTarget(kBob) < 0; }, 10000));
    EXPECT_GE(m_chat->FindTarget(kAlice), 2);
}

// A crowd drained at once joins the target list in one go, in the order it came; lines from
// them in the same drain (to everybody, and private) are delivered under their names, and one
// who came and went in it is not left in the list.
TEST_F(ChatRoomTest, ACrowdDrainedAtOnceJoinsTheTargetsInOrder)
{
    const uint16_t first = 21000;
    const int crowd = 12;
    JoinGuests(first, crowd);
    Service().SendChat(kOpenConf, uint16_t(first + 8 * 4), 0, QStringLiteral("hello all"));
    Service().SendChat(kOpenConf, uint16_t(first + 8 * 5), m_self, QStringLiteral("psst"));
    Service().Leave(kOpenConf, uint16_t(first + 8 * 7));
    Service().WaitIdle(0);
    while (m_frame->PollCsCommands() > 0) {
    }

    const CDlgChatShow::Entry *line = Received(QStringLiteral("hello all"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->header, QStringLiteral("Guest 5"));
    // A private line is matched by its sender's entry, still waiting for the idle room.
    line = Received(QStringLiteral("psst"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->header, QStringLiteral("Guest 6"));
    EXPECT_TRUE(line->privateToMe);
    // The scenario's own participants may come and go meanwhile: the crowd's rows are what
    // tells.
    const CComboBoxXP *targets = m_chat->Targets();
    int previous = 1;   // everybody and the chair group come first
    for (int i = 0; i < crowd; ++i) {
        const uint16_t id = uint16_t(first + 8 * i);
        const int row = m_chat->FindTarget(id);
        if (i == 7) {
            EXPECT_EQ(row, -1);
            continue;
        }
        EXPECT_GT(row, previous) << i;
        EXPECT_EQ(targets->itemText(row), QStringLiteral("Guest %1").arg(i + 1)) << i;
        previous = row;
    }

    // A second crowd, after the first was listed, comes after it; nobody is listed twice.
    const uint16_t second = 22000;
    JoinGuests(second, 5);
    Service().WaitIdle(0);
    while (m_frame->PollCsCommands() > 0) {
    }
    const auto *model = dynamic_cast<const CIdListModel *>(m_chat->Targets()->model());
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < crowd; ++i) {
        if (i != 7) {
            EXPECT_EQ(model->Rows(first + 8 * i).size(), 1u) << i;
        }
    }
    for (int i = 0; i < 5; ++i) {
        const uint16_t id = uint16_t(second + 8 * i);
        EXPECT_EQ(model->Rows(id).size(), 1u) << i;
        EXPECT_GT(m_chat->FindTarget(id), previous) << i;
        previous = m_chat->FindTarget(id);
    }
}

// A crowd's leavers drained at once leave the target list together: the others stay, once each
// and in their order; the chosen target, one of the leavers, gives way to everybody; one who left
// and came back in the same drain is listed once, last, under the name he came back with.
TEST_F(ChatRoomTest, ACrowdLeavingInOneDrainLeavesTheRightTargets)
{
    const uint16_t first = 23000;
    const int crowd = 12;
    const auto id = [first](int i) { return uint16_t(first + 8 * i); };
    JoinGuests(first, crowd);
    Service().WaitIdle(0);
    while (m_frame->PollCsCommands() > 0) {
    }
    CComboBoxXP *targets = m_chat->Targets();
    ASSERT_GE(m_chat->FindTarget(id(5)), 2);
    targets->setCurrentIndex(m_chat->FindTarget(id(5)));

    // A run of neighbours, single rows between stayers, and the last row.
    const std::vector<int> leavers = {0, 1, 2, 5, 9, 11};
    for (const int i : leavers)
        Service().Leave(kOpenConf, id(i));
    Service().Leave(kOpenConf, id(7));
    Loopback::Participant back;
    back.userId = id(7);
    back.name = QStringLiteral("Guest 8 again");
    Service().Join(kOpenConf, back);
    Service().WaitIdle(0);
    while (m_frame->PollCsCommands() > 0) {
    }

    targets = m_chat->Targets();
    EXPECT_EQ(targets->currentIndex(), 0);
    const auto *model = dynamic_cast<const CIdListModel *>(targets->model());
    ASSERT_NE(model, nullptr);
    int previous = 1;   // everybody and the chair group come first
    for (const int i : {3, 4, 6, 8, 10, 7}) {
        const std::vector<int> rows = model->Rows(id(i));
        ASSERT_EQ(rows.size(), 1u) << i;
        EXPECT_GT(rows.front(), previous) << i;
        EXPECT_EQ(targets->itemText(rows.front()),
                  i == 7 ? QStringLiteral("Guest 8 again") : QStringLiteral("Guest %1").arg(i + 1))
            << i;
        previous = rows.front();
    }
    for (const int i : leavers)
        EXPECT_TRUE(model->Rows(id(i)).empty()) << i;
    EXPECT_EQ(m_chat->FindTarget(0), 0);
    EXPECT_EQ(m_chat->FindTarget(1), 1);
}

// A scripted participant's line to everybody shows under his name, preceded by a time line,
// and lights the chat tab while the participants page is shown; his private line is marked as
// one to the own user. A line from an id that is not in the conference, and a payload without
// text, are not shown: the system pane says so.
TEST_F(ChatRoomTest, ReceivedLinesShowOrAreReported)
{
    m_list->ShowPage(CDlgUserList::UsersPage);
    Service().SendChat(kOpenConf, kAlice, 0, QStringLiteral("Good morning, room"));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Received(QStringLiteral("Good morning, room")); },
                                     10000));
    const CDlgChatShow::Entry *entry = Received(QStringLiteral("Good morning, room"));
    EXPECT_EQ(entry->header, QStringLiteral("Alice"));
    EXPECT_EQ(entry->senderId, kAlice);
    EXPECT_FALSE(entry->privateToMe);
    EXPECT_TRUE(m_chat->History()->Entries().front().notice);
    EXPECT_GT(m_list->GetChatUnread(), 0);
    EXPECT_NE(m_list->ChatTab()->GetNotice(), 0u);
    m_list->ShowPage(CDlgUserList::ChatPage);
    EXPECT_EQ(m_list->GetChatUnread(), 0);

    Service().SendChat(kOpenConf, kAlice, m_self, QStringLiteral("psst"));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Received(QStringLiteral("psst")); }, 10000));
    EXPECT_TRUE(Received(QStringLiteral("psst"))->privateToMe);

    // Each undelivered line adds one notice to the system pane (the room's own notes may come
    // in between: the count of undelivered notices is what tells).
    const QString undelivered = GetLangString(9818);
    const auto undeliveredCount = [&] {
        return m_chat->SystemPane()->PlainText().split(u'\n').count(undelivered);
    };
    const qsizetype before = undeliveredCount();
    Service().SendChat(kOpenConf, 4000, m_self, QStringLiteral("from nowhere"));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return undeliveredCount() == before + 1; }, 10000));
    EXPECT_EQ(Received(QStringLiteral("from nowhere")), nullptr);
    Service().SendSubCommand(kOpenConf, kAlice, 0, SUBCOMMAND_CHAT, QByteArray(4, '\0'));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return undeliveredCount() == before + 2; }, 10000));
}

// Spaces typed into the chat's input box stay in the line: the room's own key filter, which
// keeps Space and Enter from its buttons, leaves the keys of a text box to it.
TEST_F(ChatRoomTest, SpacesTypedIntoTheInputStay)
{
    m_list->ShowPage(CDlgUserList::ChatPage);
    QTextEdit *input = m_chat->Input();
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("good afternoon, all"));
    EXPECT_EQ(input->toPlainText(), QStringLiteral("good afternoon, all"));
}

// The editing keys reach the input box too: the room keeps Ctrl combinations from its own
// controls, not from a text box.
TEST_F(ChatRoomTest, EditingKeysWorkInTheInput)
{
    m_list->ShowPage(CDlgUserList::ChatPage);
    QTextEdit *input = m_chat->Input();
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("see you"));
    const struct { Qt::Key key; const char *textAfter; } steps[] = {
        {Qt::Key_A, "see you"},   // select all
        {Qt::Key_X, ""},          // cut
        {Qt::Key_V, "see you"},   // paste
        {Qt::Key_V, "see yousee you"},
        {Qt::Key_Z, "see you"},   // undo
    };
    for (const auto &step : steps) {
        QTest::keyClick(input, step.key, Qt::ControlModifier);
        EXPECT_EQ(input->toPlainText(), QString::fromUtf8(step.textAfter))
            << QKeySequence(step.key | Qt::ControlModifier).toString().toStdString();
    }
}

// Typing a line and pressing Enter sends it to the selected target in the conference's text
// mode and shows it at once as the own line; an empty box sends nothing; a line of 999
// characters is refused and stays in the box.
TEST_F(ChatRoomTest, EnterSendsTheTypedLine)
{
    m_list->ShowPage(CDlgUserList::ChatPage);
    QTextEdit *input = m_chat->Input();
    const auto enter = [input] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(input, &press);
    };
    const size_t before = Sent(SUBCOMMAND_CHAT).size();
    enter();
    // The send timer (100 ms) would have fired by now.
    EXPECT_FALSE(TestSupport::WaitFor([&] { return Sent(SUBCOMMAND_CHAT).size() > before; }, 300));
    EXPECT_EQ(Sent(SUBCOMMAND_CHAT).size(), before);
    EXPECT_TRUE(input->toPlainText().isEmpty());

    input->setPlainText(QStringLiteral("first\r\nsecond"));
    enter();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Sent(SUBCOMMAND_CHAT).size() > before; }, 10000));
    const auto sent = Sent(SUBCOMMAND_CHAT).back();
    const uint16_t target = uint16_t(m_chat->Targets()->itemData(0).toInt());
    EXPECT_EQ(sent.target, target);
    EXPECT_EQ(sent.data, ChatPayload::Build(QStringLiteral("first second"),
                                            CTextConvert::TextModeValue()));
    EXPECT_TRUE(input->toPlainText().isEmpty());
    const CDlgChatShow::Entry &own = m_chat->History()->Entries().back();
    EXPECT_TRUE(own.own);
    EXPECT_EQ(own.text, QStringLiteral("first second"));

    // 999 characters: the program's message box, nothing sent.
    const size_t count = Sent(SUBCOMMAND_CHAT).size();
    input->setPlainText(QString(999, QLatin1Char('x')));
    QString boxText;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = dynamic_cast<CDlgPopMsg *>(w);
            if (box && box->isVisible() && boxText.isEmpty()) {
                boxText = box->MessageLabel()->GetWindowText();
                box->OnCancel();
            }
        }
    });
    poll.start(20);
    m_chat->SendChatMsg();
    poll.stop();
    EXPECT_EQ(boxText, GetLangString(9803));
    EXPECT_EQ(Sent(SUBCOMMAND_CHAT).size(), count);
    EXPECT_EQ(input->toPlainText().size(), 999);
}

// The notes the room kept before and after the chat existed show in the system pane in order,
// each under its time header.
TEST_F(ChatRoomTest, RoomNotesShowInTheSystemPane)
{
    m_frame->AddNoteText(QStringLiteral("first note"));
    m_frame->AddNoteText(QStringLiteral("second note"));
    const QString text = m_chat->SystemPane()->PlainText();
    for (const QString &note : m_frame->NoteLines())
        EXPECT_TRUE(text.contains(note)) << note.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("first note")), text.indexOf(QStringLiteral("second note")));
    EXPECT_TRUE(text.contains(GetLangString(9827) + QStringLiteral(": (")));
}

// The room with the chat page open: lines of two senders on the left under their names, the
// own line on the right, and the system pane with the room's notes of the participants who
// joined and of the floor.
TEST_F(ChatRoomTest, ScreenshotOfTheChatPageAndTheSystemPane)
{
    m_room->showNormal();
    m_room->resize(1280, 720);
    m_list->show();
    m_list->ShowPage(CDlgUserList::ChatPage);
    Service().SendChat(kOpenConf, kAlice, 0, QStringLiteral("Good morning from Alice"));
    Service().SendChat(kOpenConf, kBob, 0, QStringLiteral("Bob here, can you hear me?"));
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        return Received(QStringLiteral("Good morning from Alice"))
            && Received(QStringLiteral("Bob here, can you hear me?"));
    }, 10000));
    m_chat->Input()->setPlainText(QStringLiteral("Yes, loud and clear."));
    m_chat->SendChatMsg();
    Service().SendChat(kOpenConf, kAlice, 0, QStringLiteral("Good."));
    // The floor goes to Alice, then to Bob: the room notes both (whether their joins are noted
    // depends on whether they came before this client).
    Service().GrantFloor(kOpenConf, kAlice);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_chat->SystemPane()->PlainText().contains(QStringLiteral("Alice")); }, 10000));
    Service().GrantFloor(kOpenConf, kBob);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Received(QStringLiteral("Good.")); }, 10000));
    ASSERT_TRUE(TestSupport::WaitSettled(m_list));

    CDlgChatShow *history = m_chat->History();
    const QImage picture = Picture::Shot(*m_list, QStringLiteral("chat-page.png"));
    const QRect inList = Picture::RectIn(history->viewport(), m_list);
    const auto &entries = history->Entries();
    ASSERT_GE(entries.size(), 5u);
    for (int i = 0; i < int(entries.size()); ++i) {
        const QRect entry = history->EntryRect(i).translated(inList.topLeft()).intersected(inList);
        if (entry.isEmpty())
            continue;
        const CDlgChatShow::Entry &e = entries[size_t(i)];
        EXPECT_TRUE(Picture::ShowsDetail(picture, entry, 3)) << i;
        if (e.notice)
            continue;
        // The bubble lies on the left for others' lines and on the right for the own one; its
        // other side stays background.
        const int bubbleTop = entry.top() + Scaled(36) + 2;
        const QRect left(entry.left() + 2, bubbleTop, 4, entry.bottom() - bubbleTop - 2);
        const QRect right(entry.right() - 5, bubbleTop, 4, entry.bottom() - bubbleTop - 2);
        const QColor background(0xF3, 0xF3, 0xF3);
        EXPECT_TRUE(Picture::MostlyColour(picture, e.own ? left : right, background, 0.9)) << i;
        EXPECT_FALSE(Picture::MostlyColour(picture, e.own ? right : left, background, 0.9)) << i;
    }

    CDlgSystemChat *pane = m_chat->SystemPane();
    m_chat->ShowSystemPane();
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return pane->PlainText().contains(QStringLiteral("Bob")); }, 10000));
    const QString notes = pane->PlainText();
    EXPECT_TRUE(notes.contains(QStringLiteral("Alice"))) << qPrintable(notes);
    const QImage panePicture = Picture::Shot(*pane, QStringLiteral("chat-system-pane.png"));
    const QRect text = Picture::RectIn(pane->TextBox()->viewport(), pane);
    // Notice texts in blue, headers in dark grey, on white.
    EXPECT_TRUE(Picture::HasColour(panePicture, text, QColor(0, 0, 255), 60));
    EXPECT_TRUE(Picture::HasColour(panePicture, text, QColor(0x32, 0x32, 0x32), 30));
    EXPECT_TRUE(Picture::MostlyColour(panePicture, text, Qt::white, 0.5));
}

// The settings page's system-notices button shows the chat's system pane.
TEST_F(ChatRoomTest, SettingsButtonShowsTheSystemPane)
{
    CDlgSysSetChild *page = m_room->GetSysSetDialog()->Page();
    ASSERT_NE(page, nullptr);
    auto *notices = qobject_cast<QAbstractButton *>(page->Control(CDlgSysSetChild::IdNotices));
    ASSERT_NE(notices, nullptr);
    EXPECT_FALSE(m_chat->SystemPane()->isVisible());
    notices->click();
    EXPECT_TRUE(m_chat->SystemPane()->isVisible());
    m_chat->SystemPane()->hide();
}

// With private chat switched off the chair still writes to anyone: one who joins later is
// added to his target list.
class ChairChatTargetsTest : public XMainFrameLoopbackTest
{
};

TEST_F(ChairChatTargetsTest, ChairsTargetsTakeLateJoinersWithPrivateChatOff)
{
    ASSERT_EQ(LogIn("chair", "chair123", 2), 0);
    ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
    CDlgUserList *list = m_frame->GetRoomWindow()->GetUserList();
    ASSERT_NE(list, nullptr);
    CDlgChat *chat = list->Chat();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return chat->FindTarget(kAlice) >= 2; }, 10000));
    XConfManager *conf = m_frame->GetConfManager();
    ASSERT_EQ(conf->SetConfByte271(2), 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return conf->GetRoomData().rights271 == 2; }, 10000));
    Loopback::Participant late;
    late.userId = 22000;
    late.name = QStringLiteral("Late Guest");
    Service().Join(kOpenConf, late);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return list->TreeHasUser(late.userId); }, 10000));
    EXPECT_GE(chat->FindTarget(late.userId), 2);
}
