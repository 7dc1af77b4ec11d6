/*
 * Carries out one-line text commands on the running client, by working its windows as a user would
 * or by reading what they show, and answers each with one line. The command channel hands a line
 * to Execute, which splits off the command word, looks up the main frame, room window and
 * conference manager afresh and goes through one long chain of branches. A branch normally fills
 * the answer, sent as "@command answer", or returns "@error" with the whole line. Commands the
 * chain does not know go to the reliability helper, then the chair dialogs, then the file store,
 * before they count as errors.
 */
#include "ClientDriver.h"
#include "ClientDriverReliability.h"

#include "LoopbackFrameCounter.h"
#include "LoopbackService.h"

#include "app/CoreGlobals.h"
#include "chat/DlgChat.h"
#include "chat/DlgChatShow.h"
#include "chat/DlgMgrChatGroup.h"
#include "chat/SoundEffects.h"
#include "conference/ProcessModules.h"
#include "conference/RemoteControl.h"
#include "conference/RoomControlState.h"
#include "conference/XConfManager.h"
#include "foundation/ConfigManger.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameVideo.h"
#include "docshare/DlgDoc.h"
#include "docshare/DlgDocControl.h"
#include "docshare/DlgDocPageTab.h"
#include "docshare/XDocManager.h"
#include "interfaces/IImManager.h"
#include "interfaces/RecordText.h"
#include "interfaces/SubCommandCodes.h"
#include "login/DlgConfCallIn.h"
#include "media/DlgTestAVideo.h"
#include "media/XMediaManager.h"
#include "platform/WinTypes.h"
#include "room/DlgStatusBar.h"
#include "room/DlgControlBar.h"
#include "room/DlgPopClap.h"
#include "room/DlgUserList.h"
#include "room/MyTreeCtrl.h"
#include "room/QVClientDlg.h"
#include "ui/ButtonCheck.h"
#include "ui/ComboBoxXP.h"
#include "ui/DlgPopSwitch.h"
#include "ui/QvPngButton.h"
#include "ui/XEBmpButton.h"
#include "video/DlgMediaPlay.h"
#include "video/DlgScreenPlay.h"
#include "video/DlgVideo.h"
#include "video/ScreenFit.h"
#include "video/XLayoutManager.h"

#include "common/CommandChannel.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace {

// The document library's view inside the room's document window.
QWidget *DocView(XMainFrame *frame)
{
    // Each link of the path may be missing, for example while no frame exists. The null result
    // makes doc-draw and doc-shot fail, while doc-view answers "none".
    XMainFrameVideo *video = frame ? frame->GetVideo() : nullptr;
    QWidget *doc = video ? video->Layout().GetDocDlg() : nullptr;
    return doc ? doc->findChild<QWidget *>(QStringLiteral("DocView")) : nullptr;
}

// Sends a press, ten moves and a release straight to the view, from 35% to 65% of its width and
// height. In a view of 200 x 100 that is (70,35) to (130,65) in steps of 6 and 3. sendEvent
// delivers at once, so the whole drag has been handled on return.
void DragAcross(QWidget *view)
{
    const QPointF from(view->width() * 0.35, view->height() * 0.35);
    const QPointF to(view->width() * 0.65, view->height() * 0.65);
    // The two button arguments are the one that caused the event and the ones held down after it;
    // for a press both are the left button.
    QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    for (int i = 1; i <= 10; ++i) {
        const QPointF at = from + (to - from) * (i / 10.0);
        // A move is caused by no button, but the left one must be given as held or the view would
        // see plain hovering instead of a drag.
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    }
    // At the release the left button is the cause and no longer among those held.
    QMouseEvent release(QEvent::MouseButtonRelease, to, view->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
}

// What the view shows: the page's dark pixels on a 32 x 16 grid (hex, row by row), whatever
// the view's size, and the share of red (the pen) in tenths of a percent.
QString DocViewSignature(QWidget *view)
{
    if (!view || view->width() < 32 || view->height() < 16)
        return QStringLiteral("none");
    const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Grows to the bounding rectangle of every pixel that is not exactly the grey 0xE8E8E8, which
    // counts as the surround. It starts as a null rectangle, so the first such pixel sets it.
    QRect page;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) != qRgb(0xE8, 0xE8, 0xE8))
                page |= QRect(x, y, 1, 1);
        }
    }
    // With at least 32 x 16 pixels each grid cell below holds at least one pixel.
    if (page.width() < 32 || page.height() < 16)
        return QStringLiteral("none");
    QString bits;
    int red = 0;
    for (int gy = 0; gy < 16; ++gy) {
        uint row = 0;
        for (int gx = 0; gx < 32; ++gx) {
            int dark = 0, all = 0;
            // Multiplying before dividing lets neighbouring cells share their border, so they
            // cover the page without gaps or overlap. A page 100 wide has columns starting at 0,
            // 3, 6 and 9, and the last one ends at 100.
            const int x0 = page.left() + gx * page.width() / 32;
            const int x1 = page.left() + (gx + 1) * page.width() / 32;
            const int y0 = page.top() + gy * page.height() / 16;
            const int y1 = page.top() + (gy + 1) * page.height() / 16;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const QRgb p = shot.pixel(x, y);
                    ++all;
                    // The test on the red channel keeps pen strokes out of the dark count: pure
                    // red has a qGray of 87, which alone would pass as dark.
                    if (qGray(p) < 96 && qRed(p) < 128)
                        ++dark;
                    // Counted over the whole page, not per cell, for the share given at the end of
                    // the signature.
                    if (qRed(p) > 180 && qGreen(p) < 100 && qBlue(p) < 100)
                        ++red;
                }
            }
            // A cell is dark when more than a quarter of its pixels are: of 100 pixels it takes
            // 26. The leftmost column is the lowest bit, so a row with just that cell dark reads
            // 00000001.
            if (all && dark * 4 > all)
                row |= 1u << gx;
        }
        bits += QStringLiteral("%1").arg(row, 8, 16, QLatin1Char('0'));
    }
    const int total = page.width() * page.height();
    // The share is a whole number, rounded down: 500 red pixels on a page of 100000 give red=5,
    // which is half a percent.
    return QStringLiteral("%1 red=%2").arg(bits).arg(red * 1000 / std::max(1, total));
}

// The client point of the remote-screen viewer that shows remote pixel `remote` (its centre);
// none while the viewer shows nothing there.
std::optional<QPoint> ViewerPoint(const CDlgScreenPlay &view, QPoint remote)
{
    // The rectangle the whole remote picture takes in the viewer's coordinates, given the fit mode
    // and the scroll position; parts of it may lie outside the window.
    const QSize size = view.RemoteSize();
    const QRect shown = ScreenFit::PictureRect(view.GetFitMode(), view.ViewSize(), size,
                                               view.ScrollPos());
    // An empty remote size contains no point, so this test also keeps the divisions below from
    // dividing by zero.
    if (shown.isEmpty() || !QRect(QPoint(0, 0), size).contains(remote))
        return std::nullopt;
    // Adding 0.5 aims at the middle of the remote pixel. With a remote width of 1000 shown 500
    // wide from x = 10, remote x 200 becomes 10 + int(200.5 * 500 / 1000) = 110.
    const QPoint point(shown.x() + int((remote.x() + 0.5) * shown.width() / size.width()),
                       shown.y() + int((remote.y() + 0.5) * shown.height() / size.height()));
    // The picture may be scrolled or larger than the window, so a valid remote pixel can still be
    // out of sight.
    if (!view.rect().contains(point))
        return std::nullopt;
    return point;
}

// Reads a decimal 16-bit id. Anything above 65535 clears *ok instead of being cut down, as 65536
// would otherwise turn into id 0. The result may be used only when *ok is true.
uint16_t ParseId(const QString &text, bool *ok)
{
    const uint value = text.toUInt(ok);
    *ok = *ok && value <= 0xFFFF;
    return uint16_t(value);
}

} // namespace

ClientDriver::ClientDriver(QObject *parent)
    : QObject(parent),
      m_commands(std::make_unique<CommandChannel>([this](const QString &line) {
          // The command runs to its end inside the channel's callback, and its answer goes out
          // before the callback returns.
          CommandChannel::Answer(Execute(line));
          return true;
      })),
      m_reliability(std::make_unique<ClientDriverReliability>())
{
}

// Defined here, where the types behind the unique_ptr members are complete, as deleting them
// requires.
ClientDriver::~ClientDriver() = default;

// Reads the global holder at each call instead of keeping a pointer, so a command works with the
// main frame of that moment. The result may be null, and callers test it.
XMainFrame *ClientDriver::Frame()
{
    return g_pdlgMain.Get();
}

// Each branch tests the windows it needs before touching them. Commands that ask for a state often
// answer with zeros or empty text when something is missing, while commands that act return the
// error. A new command belongs before the reliability branch, since from there on the helpers are
// asked.
QByteArray ClientDriver::Execute(const QString &line)
{
    // Only the first space divides the line, so the argument keeps its own: "chat-to 12 hello all"
    // gives "chat-to" and "12 hello all". Without a space the whole line is the command and the
    // argument is empty.
    const qsizetype space = line.indexOf(u' ');
    const QString command = space < 0 ? line : line.left(space);
    const QString argument = space < 0 ? QString() : line.mid(space + 1);
    // An error repeats the full line, argument included, while a success starts with the command
    // word alone.
    const QByteArray error = "@error " + line.toUtf8();
    XMainFrame *frame = Frame();
    // The room and the conference manager are null whenever the frame is, so a branch that has
    // tested one of them may use the frame as well.
    CQVClientDlg *room = frame ? frame->GetRoomWindow() : nullptr;
    XConfManager *conf = frame ? frame->GetConfManager() : nullptr;
    QString answer;
    bool ok = true;

    if (command == QLatin1String("state")) {
        // A room window alone is not enough for ready=1; the conference state must also say that
        // the receivers were added.
        const bool ready = room && frame->Conference().State().receiversAdded;
        answer = QStringLiteral("room=%1 ready=%2 self=%3")
                     .arg(room ? 1 : 0)
                     .arg(ready ? 1 : 0)
                     .arg(frame ? frame->GetSelfUserId() : 0);
    } else if (command == QLatin1String("users")) {
        // With no room the answer is an empty list, not an error, so a caller can ask again until
        // users appear.
        const CDlgUserList *list = room ? room->GetUserList() : nullptr;
        QStringList users;
        if (list && conf) {
            for (const ST_USER_ITEM_DEPT &user : frame->GetUsers()) {
                // Users the frame knows but the tree does not show are left out: the answer is
                // what the participant list displays.
                if (!list->TreeHasUser(user.userId))
                    continue;
                QString name;
                conf->GetUserName(user.userId, name);
                users << QStringLiteral("%1:%2").arg(user.userId).arg(name);
            }
        }
        answer = users.join(u';');
    } else if (command == QLatin1String("chat") || command == QLatin1String("chat-to")) {
        CDlgChat *chat = room && room->GetUserList() ? room->GetUserList()->Chat() : nullptr;
        QString text = argument;
        if (command == QLatin1String("chat-to")) {
            // Without a second space left(-1) returns the entire argument, which may parse as an
            // id; the test of the gap below rejects that line.
            const qsizetype gap = argument.indexOf(u' ');
            const uint16_t target = ParseId(argument.left(gap), &ok);
            if (!ok || gap < 0 || !chat)
                return error;
            // A target that is not offered gets an answer of its own instead of the error, listing
            // the choices as id=name.
            if (chat->FindTarget(target) < 0) {
                // What the window offers instead, for the failure's message.
                QStringList offered;
                for (int i = 0; i < chat->Targets()->count(); ++i)
                    offered << QStringLiteral("%1=%2").arg(chat->Targets()->itemData(i).toInt())
                                   .arg(chat->Targets()->itemText(i));
                return "@" + command.toUtf8() + " no-target " + offered.join(u',').toUtf8();
            }
            chat->SelectTarget(target);
            text = argument.mid(gap + 1);
        } else if (chat && chat->Targets()->count() > 0) {
            // Plain "chat" goes back to the first entry of the target list, so a target chosen by
            // an earlier "chat-to" does not linger.
            chat->Targets()->setCurrentIndex(0);
        }
        if (!chat || text.isEmpty())
            return error;
        // Sending is judged by its effect: 0 when the history has grown during the call, -1 when
        // it has not.
        const size_t before = chat->History()->Entries().size();
        chat->Input()->setPlainText(text);
        chat->SendChatMsg();
        answer = chat->History()->Entries().size() > before ? QStringLiteral("0")
                                                            : QStringLiteral("-1");
    } else if (command == QLatin1String("has-chat")) {
        const CDlgChat *chat =
            room && room->GetUserList() ? room->GetUserList()->Chat() : nullptr;
        if (!chat || argument.isEmpty())
            return error;
        // Stays "0" when nothing matches. The loop does not stop at a match, so the header of the
        // last matching message from another user is answered; own messages and notices are passed
        // over.
        answer = QStringLiteral("0");
        for (const CDlgChatShow::Entry &entry : chat->History()->Entries()) {
            if (!entry.own && !entry.notice && entry.text.contains(argument))
                answer = entry.header + (entry.privateToMe ? QStringLiteral(" (private)") : QString());
        }
    } else if (command == QLatin1String("has-note")) {
        if (!frame || argument.isEmpty())
            return error;
        // Part of a note is enough here, whereas has-note-text below needs a note equal to the
        // whole language text.
        bool found = false;
        for (const QString &note : frame->NoteLines())
            found = found || note.contains(argument);
        answer = QString::number(found ? 1 : 0);
    } else if (command == QLatin1String("has-note-text")) {
        // A note that is the language text with this id, in the client's language.
        const uint id = argument.toUInt(&ok);
        if (!ok || !frame)
            return error;
        answer = QString::number(frame->NoteLines().contains(GetLangString(id)) ? 1 : 0);
    } else if (command == QLatin1String("group-make")) {
        // As the user does in the chat-group editor: a new group, the own user and the given
        // participants checked, Add. The answer is the new group's id (0: none made).
        if (!room || !frame)
            return error;
        std::vector<uint16_t> others;
        for (const QString &word : argument.split(u' ', Qt::SkipEmptyParts)) {
            // All ids are read before the editor is touched, so a malformed one leaves the room as
            // it was.
            others.push_back(ParseId(word, &ok));
            if (!ok)
                return error;
        }
        room->OnCommand(CQVClientDlg::IdChatGroups);
        CDlgMgrChatGroup *editor = room->GetChatGroupDialog();
        editor->OnNewGroup();
        // Remembered to be compared after Add: if another group is selected by then, the answer is
        // 0.
        const uint32_t group = editor->SelectedGroup();
        others.push_back(frame->GetSelfUserId());
        // The user ids in row order, so the position of an id in this list is the row to check.
        const std::vector<uint16_t> rows = CDlgMgrChatGroup::RowUsers(editor->Candidates(), false);
        for (uint16_t user : others) {
            const auto at = std::find(rows.begin(), rows.end(), user);
            // A participant who is not among the candidates ends the command with 0 before Add is
            // run.
            if (at == rows.end())
                return "@" + command.toUtf8() + " 0";
            CDlgMgrChatGroup::SetRowChecked(editor->Candidates(), int(at - rows.begin()), true);
        }
        editor->OnAdd();
        answer = QString::number(editor->SelectedGroup() == group ? group : 0);
    } else if (command == QLatin1String("groups")) {
        // The groups the editor lists once it refreshed: the count and the ids.
        if (!room)
            return error;
        CDlgMgrChatGroup *editor = room->GetChatGroupDialog();
        // The lists are refreshed first, so the answer reflects the groups of this moment and not
        // those of the last time the editor was used.
        editor->RefreshLists();
        QStringList ids;
        for (int i = 0; i < editor->Groups()->count(); ++i)
            ids << QString::number(editor->Groups()->itemData(i).toUInt());
        answer = QStringLiteral("%1 %2").arg(ids.size()).arg(ids.join(u' '));
    } else if (command == QLatin1String("group-dissolve")) {
        // The editor's first group is dissolved, the confirmation answered with OK.
        if (!room)
            return error;
        CDlgMgrChatGroup *editor = room->GetChatGroupDialog();
        editor->RefreshLists();
        // The hook must be in place before OnDissolve, which asks its question during the call.
        // Boxes with a kind other than zero get OK, the rest get cancel.
        room->SetMessageBox([](const QString &, const QString &, unsigned, unsigned kind,
                               QWidget *, bool) { return kind != 0 ? IDOK : IDCANCEL; });
        editor->OnDissolve();
        // An empty function takes the hook out again; this also drops one that answer-boxes had
        // set.
        room->SetMessageBox({});
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("layout")) {
        const uint id = argument.toUInt(&ok);
        if (!ok || !room)
            return error;
        // The id goes to the room's own command handler, so any command it handles can be
        // triggered this way.
        room->OnCommand(id);
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("windows")) {
        XMainFrameVideo *video = frame ? frame->GetVideo() : nullptr;
        if (!video)
            return error;
        XLayoutManager &layout = video->Layout();
        QStringList shown;
        for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
            const CDlgVideo *window = layout.GetVideoWnd(i);
            // Windows that are hidden or have no source are left out. A shown one reads
            // source@x,y,width,height, such as 12@0,0,320,240, relative to its parent.
            if (!window || !window->isVisible() || window->GetSourceId() == 0)
                continue;
            const QRect r = window->geometry();
            shown << QStringLiteral("%1@%2,%3,%4,%5")
                         .arg(window->GetSourceId())
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height());
        }
        answer = QStringLiteral("split=%1 %2").arg(layout.GetSplitMode()).arg(shown.join(u';'));
    } else if (command == QLatin1String("panel-user")) {
        const uint16_t userId = ParseId(argument, &ok);
        CDlgUserList *list = room ? room->GetUserList() : nullptr;
        if (!ok || !list)
            return error;
        // Counts in how many of the three trees the user stands, from 0 to 3.
        int trees = 0;
        for (CMyTreeCtrl *tree : {list->MainTree(), list->SpeakersTree(), list->SearchTree()})
            trees += tree->Model().FindUser(userId) ? 1 : 0;
        answer = QStringLiteral("speak=%1 presenter=%2 trees=%3")
                     .arg(list->GetUserState(userId))
                     .arg(list->GetPresenterState(userId))
                     .arg(trees);
    } else if (command == QLatin1String("panel-click") || command == QLatin1String("panel-menu")) {
        // "<user id> <zone>": a click on a zone of the user's row in the main tree (2 broadcast,
        // 3 floor, 4 presenter); "<user id> <command id>": his context panel, and its button.
        const QStringList parts = argument.split(u' ');
        CDlgUserList *list = room ? room->GetUserList() : nullptr;
        bool okValue = false;
        // With a wrong number of parts nothing is parsed and okValue stays false, which leads to
        // the error below.
        const uint16_t userId = parts.size() == 2 ? ParseId(parts[0], &ok) : 0;
        const uint32_t value = parts.size() == 2 ? parts[1].toUInt(&okValue) : 0;
        if (!ok || !okValue || !list)
            return error;
        CMyTreeCtrl *tree = list->MainTree();
        tree->CreatePanels();
        // A negative x means that no row was found; a match replaces it.
        QPoint at(-1, -1);
        const std::vector<CParticipantTree::Node *> rows = tree->Model().VisibleNodes();
        for (size_t i = 0; i < rows.size(); ++i) {
            // Department rows never match but still take a row number, so the index runs over all
            // visible nodes, as RowRect expects.
            if (!rows[i]->isDepartment && rows[i]->user.userId == userId) {
                const QRect row = tree->RowRect(int(i));
                // A click goes to the middle of the zone's button. The context panel is opened 40
                // pixels from the row's left edge, at half its height.
                at = command == QLatin1String("panel-click")
                         ? tree->ButtonRect(uint8_t(value), row).center()
                         : QPoint(row.left() + 40, row.center().y());
                break;
            }
        }
        if (at.x() < 0) {
            answer = QStringLiteral("no-row");
        } else if (command == QLatin1String("panel-click")) {
            tree->Click(at);
            answer = QStringLiteral("done");
        } else {
            tree->OpenContextPanel(at);
            CDlgPopSwitch *panel = tree->ContextPanel();
            // The command runs only if the panel came up and offers it, so "no-item" tells that
            // the user could not have chosen it.
            if (!panel || !panel->isVisible() || !panel->FindItem(value)) {
                answer = QStringLiteral("no-item");
            } else {
                tree->RunCommand(value);
                answer = QStringLiteral("done");
            }
        }
    } else if (command == QLatin1String("panel-search")) {
        CDlgUserList *list = room ? room->GetUserList() : nullptr;
        if (!list || argument.isEmpty())
            return error;
        // The text is set and the search then started directly, so the results can be read right
        // after.
        list->SetSearchText(argument);
        list->RunSearch();
        QStringList ids;
        for (const auto &node : list->SearchTree()->Model().TopNodes())
            ids << QString::number(node->user.userId);
        answer = ids.join(u';');
    } else if (command == QLatin1String("grant")) {
        const uint16_t userId = ParseId(argument, &ok);
        if (!ok || !conf)
            return error;
        conf->AwardSpeek(userId, 2);
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("capture")) {
        const XMediaManager *media = frame ? frame->GetMediaManager() : nullptr;
        if (!media)
            return error;
        answer = QStringLiteral("own=%1 speaking=%2")
                     .arg(media->OwnVideoState())
                     .arg(frame->Conference().State().speaking ? 1 : 0);
    } else if (command == QLatin1String("frame")) {
        const uint16_t mediaId = ParseId(argument, &ok);
        XMainFrameVideo *video = frame ? frame->GetVideo() : nullptr;
        if (!ok || !video)
            return error;
        XLayoutManager &layout = video->Layout();
        // Finds the window by the media id it shows; a negative index means that no window shows
        // it.
        const int index = layout.IndexOfMediaId(0, mediaId);
        const CDlgVideo *window = index >= 0 ? layout.GetVideoWnd(index) : nullptr;
        const auto counter =
            window ? LoopbackFrameCounter::Read(window->CurrentFrame()) : std::nullopt;
        // -1 stands for no window as well as for a picture without a readable counter. Two calls
        // with different numbers show that the video moves.
        answer = counter ? QString::number(*counter) : QStringLiteral("-1");
    } else if (command == QLatin1String("play-file")) {
        // As the user shares a media file from the room's menu and chooses this file.
        CDlgMediaPlay *play = frame ? frame->GetMediaPlayWindow() : nullptr;
        if (!play || !room || argument.isEmpty())
            return error;
        // Set before the menu command, which asks for the file. The lambda holds its own copy of
        // the path because it stays in place after this command returns.
        play->SetFileChooser([argument](QWidget *) { return argument; });
        room->OnCommand(CQVClientDlg::IdShareMedia);
        answer = play->IsBroadcasting() ? QStringLiteral("1") : QStringLiteral("0");
    } else if (command == QLatin1String("media-button")) {
        CDlgMediaPlay *play = frame ? frame->GetMediaPlayWindow() : nullptr;
        QAbstractButton *button = play ? play->Button(argument.toInt(&ok)) : nullptr;
        // isHidden looks at the button's own state alone, so a button that is not hidden itself
        // passes even while its window is not on screen.
        if (!ok || !button || button->isHidden())
            return error;
        button->click();
        // Lets reactions that the click has queued run before the answer goes out.
        QCoreApplication::processEvents();
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("media-frame") || command == QLatin1String("media-shot")) {
        CDlgMediaPlay *play = frame ? frame->GetMediaPlayWindow() : nullptr;
        if (!play)
            return error;
        // media-shot first saves the picture and then gives the same frame counter as media-frame.
        if (command == QLatin1String("media-shot")) {
            // What the window shows where the room placed it, as a screenshot takes it.
            if (argument.isEmpty() || !play->grab().toImage().save(argument, "PNG"))
                return error;
        }
        const auto counter = LoopbackFrameCounter::Read(play->CurrentPicture());
        answer = counter ? QString::number(*counter) : QStringLiteral("-1");
    } else if (command == QLatin1String("media-window")) {
        // Where the room placed its media-play window: "WxH visible".
        const CDlgMediaPlay *play = frame ? frame->GetMediaPlayWindow() : nullptr;
        if (!play)
            return error;
        // Visibility is asked relative to the parent, so it reads 1 even while the room itself is
        // hidden, as long as the player is not.
        answer = QStringLiteral("%1x%2 %3")
                     .arg(play->width())
                     .arg(play->height())
                     .arg(play->isVisibleTo(play->parentWidget()) ? 1 : 0);
    } else if (command == QLatin1String("media-stop")) {
        // As the user closes the player and confirms the question.
        if (!room)
            return error;
        room->StopMediaPlay();
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("media-state")) {
        const uint16_t mediaId = ParseId(argument, &ok);
        const XMediaManager *media = frame ? frame->GetMediaManager() : nullptr;
        if (!ok || !media)
            return error;
        answer = QStringLiteral("share=%1 broadcast=%2 player=%3")
                     .arg(frame->Conference().State().mediaShareState)
                     .arg(frame->m_wBroadcastVideoId)
                     .arg(media->GetMediaPlayer(mediaId) ? 1 : 0);
    } else if (command == QLatin1String("invite")) {
        const uint webId = argument.toUInt(&ok);
        if (!ok || !frame || !g_pImManager)
            return error;
        answer = QString::number(g_pImManager->InviteUsers(frame->GetConfId(), {webId}));
    } else if (command == QLatin1String("invitations")) {
        // Without the call-in window the count is 0 and the name empty, not an error, so a caller
        // can wait for an invitation to arrive.
        const ST_CONF_INVITE_RECEIVED *head = g_pDlgCallIn ? g_pDlgCallIn->Head() : nullptr;
        answer = QStringLiteral("%1 %2")
                     .arg(g_pDlgCallIn ? g_pDlgCallIn->PendingCount() : 0)
                     .arg(head ? QString::fromUtf8(RecordText::Narrow(head->invite.inviterName))
                               : QString());
    } else if (command == QLatin1String("decline")) {
        if (!g_pDlgCallIn)
            return error;
        g_pDlgCallIn->DeclineInvite();
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("doc-open")) {
        if (!frame || argument.isEmpty())
            return error;
        // The answer follows the returned flag: "refused" when ConvertDocument gives false.
        answer = frame->ConvertDocument(argument, 0, 0, true) ? QStringLiteral("done")
                                                         : QStringLiteral("refused");
    } else if (command == QLatin1String("doc-board")) {
        if (!frame)
            return error;
        frame->NewWhiteboard();
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("doc-page")) {
        const uint page = argument.toUInt(&ok);
        XDocManager *docs = frame ? frame->GetDocManager() : nullptr;
        if (!ok || !docs)
            return error;
        docs->SendViewCommand(7, page, 0);
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("doc-draw")) {
        // As the user draws: the red pen of the largest size, then a diagonal drag.
        XDocManager *docs = frame ? frame->GetDocManager() : nullptr;
        QWidget *view = DocView(frame);
        if (!docs || !view)
            return error;
        // The pen has to be chosen before the drag, whose events are handled while they are being
        // sent.
        docs->SendViewCommand(1, 2, 0);
        DragAcross(view);
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("doc-view")) {
        // A missing view answers "none" here, where doc-draw returns the error.
        answer = DocViewSignature(DocView(frame));
    } else if (command == QLatin1String("doc-strip")) {
        // The document window's page strip and the page tabs: "page=<n> count=<text> tabs=<n>
        // active=<view id>".
        CDlgDoc *doc = frame ? frame->GetDocWindow() : nullptr;
        CDlgDocPageTab *tabs = frame ? frame->GetDocPageTab() : nullptr;
        if (!doc || !doc->PageStrip() || !tabs)
            return error;
        // The two texts are filled in by one arg call, so a page label that contained "%2" would
        // not be replaced by the count.
        answer = QStringLiteral("page=%1 count=%2 tabs=%3 active=%4")
                     .arg(doc->PageStrip()->PageLabelText(), doc->PageStrip()->CountText())
                     .arg(tabs->UsedViews().size())
                     .arg(tabs->ActiveId());
    } else if (command == QLatin1String("doc-shot")) {
        // The room as a screenshot takes it, saved to <file>; the answer places the page strip
        // and the view in it: "strip=x,y,w,h view=x,y,w,h".
        CDlgDoc *doc = frame ? frame->GetDocWindow() : nullptr;
        QWidget *view = DocView(frame);
        // Saving comes last in the condition, so no image is written unless all the windows exist.
        // A failed save is an error as well.
        if (!room || !doc || !doc->PageStrip() || !view || argument.isEmpty()
            || !room->grab().toImage().save(argument, "PNG"))
            return error;
        const auto place = [room](const QWidget *w) {
            // Maps to the room's coordinates, so the rectangle can be found in the saved picture;
            // this requires the widget to lie inside the room. The numbers are widget units, which
            // equal image pixels at a device pixel ratio of 1.
            const QPoint at = w->mapTo(room, QPoint(0, 0));
            return QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
        };
        answer = QStringLiteral("strip=%1 view=%2").arg(place(doc->PageStrip()), place(view));
    } else if (command == QLatin1String("share-screen")) {
        if (!frame)
            return error;
        frame->OnScreenShare(0);
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("stop-share")) {
        if (!frame)
            return error;
        frame->OnScreenShare(1);
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("screen-view")) {
        XMainFrameVideo *video = frame ? frame->GetVideo() : nullptr;
        const CDlgScreenPlay *view = video ? video->Layout().GetScreenPlay() : nullptr;
        if (!view)
            return error;
        answer = QStringLiteral("remote=%1x%2 fit=%3 control=%4 window=%5x%6")
                     .arg(view->RemoteSize().width())
                     .arg(view->RemoteSize().height())
                     .arg(view->GetFitMode())
                     .arg(view->GetControlMode())
                     .arg(view->width())
                     .arg(view->height());
    } else if (command == QLatin1String("screen-color") || command == QLatin1String("screen-click")) {
        // <remote x> <remote y>: the colour the viewer shows at that remote pixel, or a left
        // click there as the user makes it.
        const QStringList xy = argument.split(u' ');
        XMainFrameVideo *video = frame ? frame->GetVideo() : nullptr;
        CDlgScreenPlay *view = video ? video->Layout().GetScreenPlay() : nullptr;
        if (xy.size() != 2 || !view)
            return error;
        // No point means that the viewer shows no picture or that the pixel is out of sight; both
        // commands then answer "none" instead of the error.
        const std::optional<QPoint> point = ViewerPoint(*view, QPoint(xy[0].toInt(), xy[1].toInt()));
        if (!point) {
            answer = QStringLiteral("none");
        } else if (command == QLatin1String("screen-color")) {
            // Read from the picture the viewer draws, after scaling, so the colour can differ from
            // the remote one where neighbouring pixels are blended.
            const QColor colour = view->grab().toImage().pixelColor(*point);
            answer = QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
        } else {
            // The pointer arrives before it presses, as with a real mouse.
            for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress,
                                            QEvent::MouseButtonRelease}) {
                const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
                // The held buttons are those after the event: the left one during the press, none
                // for the move and the release.
                QMouseEvent event(type, QPointF(*point), view->mapToGlobal(QPointF(*point)),
                                  button, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(view, &event);
            }
            answer = QStringLiteral("done");
        }
    } else if (command == QLatin1String("request-control")) {
        // <peer> <value>: 1 asks the peer for the control of its screen, 0 ends it.
        const QStringList parts = argument.split(u' ');
        // With a wrong number of parts ok keeps its initial true, so the count has to be tested
        // again below.
        const uint16_t peer = parts.size() == 2 ? ParseId(parts[0], &ok) : 0;
        if (!ok || parts.size() != 2 || !frame)
            return error;
        frame->Conference().Control().SendRequestControl(peer, uint8_t(parts[1].toUInt()));
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("answer-boxes")) {
        // Every message box of the room answers at once with this code (1 OK, 2 cancel).
        const int code = argument.toInt(&ok);
        if (!ok || !room)
            return error;
        // The code is captured by value because the hook outlives this command. It holds until the
        // next SetMessageBox, for instance the one in group-dissolve.
        room->SetMessageBox([code](const QString &, const QString &, unsigned, unsigned,
                                   QWidget *, bool) { return code; });
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("mic-level")) {
        // The microphone as the status bar shows it: its meter's level and its mute.
        const CDlgStatusBar *bar = room ? room->GetStatusBar() : nullptr;
        if (!bar)
            return error;
        answer = QStringLiteral("level=%1 muted=%2")
                     .arg(bar->Audio().Level(StatusBarAudio::Mic))
                     .arg(bar->Audio().IsMuted(StatusBarAudio::Mic) ? 1 : 0);
    } else if (command == QLatin1String("mic-mute")) {
        // As the user does: a click on the status bar's microphone button.
        CDlgStatusBar *bar = room ? room->GetStatusBar() : nullptr;
        CQvPngButton *button = bar ? bar->Button(CDlgStatusBar::IdMic) : nullptr;
        // A button the user cannot see is not clicked; the command fails instead.
        if (!button || !button->isVisible())
            return error;
        button->click();
        // Read after the click, so the answer gives the state the click has led to.
        answer = QStringLiteral("muted=%1").arg(bar->Audio().IsMuted(StatusBarAudio::Mic) ? 1 : 0);
    } else if (command == QLatin1String("audio-devices")) {
        // As the user sees them: the status bar's test button opens the audio and video test,
        // whose microphone and speaker lists are read ("mic1|mic2<tab>speaker1|speaker2").
        CDlgStatusBar *bar = room ? room->GetStatusBar() : nullptr;
        CQvPngButton *button = bar ? bar->Button(CDlgStatusBar::IdAvTest) : nullptr;
        CDlgTestAVideo *test = room ? room->GetTestDialog() : nullptr;
        if (!button || !test)
            return error;
        button->click();
        // Gives the test dialog a chance to open and fill its lists before they are read.
        QCoreApplication::processEvents();
        // Looks a combo box up by its object name and joins its entries with a bar. A box that is
        // not found gives empty text, not an error.
        const auto items = [test](const char *name) {
            QStringList list;
            if (const auto *combo = test->findChild<QComboBox *>(QLatin1String(name))) {
                for (int i = 0; i < combo->count(); ++i)
                    list << combo->itemText(i);
            }
            return list.join(u'|');
        };
        answer = items("1183") + u'\t' + items("1188");
    } else if (command == QLatin1String("journal")) {
        if (argument.isEmpty())
            return error;
        // Keeps the journal lines that contain the argument. The answer is their number and the
        // first of them; value(0) yields an empty string when there is none.
        const QStringList lines = LoopbackService::Instance().Journal().filter(argument);
        answer = QStringLiteral("%1 %2").arg(lines.size()).arg(lines.value(0));
    } else if (command == QLatin1String("effect-press")) {
        // As the user does: the chat's applause button opens the panel, then the button.
        const uint id = argument.toUInt(&ok);
        CDlgUserList *list = room ? room->GetUserList() : nullptr;
        if (!ok || !list)
            return error;
        CQvPngButton *applause = list->Chat()->ApplauseButton();
        // Qt ignores click() on a disabled button, so in that case the panel is opened directly at
        // the button's place on the screen.
        if (applause->isEnabled())
            applause->click();
        else
            room->ShowClapPanel(applause->mapToGlobal(QPoint(0, 0)));
        QCoreApplication::processEvents();
        CDlgPopClap *panel = room->GetClapPanel();
        // Only a panel that is really showing may have its button pressed; otherwise the command
        // fails.
        CButtonCheck *button = panel && panel->isVisible() ? panel->Button(int(id)) : nullptr;
        if (!button)
            return error;
        button->click();
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("effect")) {
        CSoundEffects *sounds = frame ? frame->GetSoundEffects() : nullptr;
        if (!sounds)
            return error;
        // Answers the number of the enumerator, not the character sent over the network.
        answer = QString::number(int(sounds->Current()));
    } else if (const auto extra = m_reliability->Run(frame, command, argument)) {
        // The helper's result has three cases: no value passes the command on to the next helpers,
        // a null string is a failure, and any other string, even an empty one, is the answer.
        if (extra->isNull())
            return error;
        answer = *extra;
    } else if (!ExecuteChairDialogs(command, argument, answer) &&
               !ExecuteFileStore(command, argument, answer)) {
        // Reached only when both remaining helpers returned false; a true from either leaves its
        // text in answer.
        return error;
    }
    // An empty answer still leaves the space after the command word: "@users ".
    return "@" + command.toUtf8() + " " + answer.toUtf8();
}
