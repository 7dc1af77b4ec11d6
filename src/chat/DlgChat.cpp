/*
 * Runs the chat panel: it keeps the target list in step with the participants, sends what is typed
 * and passes received lines to the history. Outside a batch a change reaches the list at once;
 * inside one, newcomers and leavers are only noted, and FlushTargets later applies them, leavers
 * first. Code that needs a row or the selection has to flush before reading it, while
 * OnRecvChatMsg takes the noted changes into account without flushing. Return and Enter are caught
 * by an application-wide event filter and send through a short timer.
 */
#include "chat/DlgChat.h"

#include "chat/ChatPayload.h"
#include "chat/DlgChatShow.h"
#include "chat/DlgSystemChat.h"
#include "chat/IChatHost.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/SubCommandCodes.h"
#include "ui/ComboBoxXP.h"
#include "ui/IdListModel.h"
#include "ui/QvPngButton.h"
#include "ui/ZNGdiBtn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace {

constexpr unsigned kTextSend = 9800;
constexpr unsigned kTextTooLong = 9803;
constexpr unsigned kTextPrivate = 9806;
constexpr unsigned kTextJoin = 9809;
constexpr unsigned kTextChairGroup = 9812;
constexpr unsigned kTextEverybody = 9815;
constexpr unsigned kTextUndelivered = 9818;
constexpr unsigned kTextYou = 9821;
constexpr unsigned kTextApplause = 7806;
constexpr unsigned kTextCaption = 1;

constexpr unsigned kImgApplause = 146;
constexpr unsigned kImgApplauseHover = 230;

const QColor kBackground(0xF3, 0xF3, 0xF3);

// Scales a length by the display factor and cuts off the fraction, so sums of scaled parts can
// differ slightly from a scaled sum.
int S(double px)
{
    return int(px * g_fExchangePW);
}

} // namespace

CDlgChat::CDlgChat(QWidget *parent, CChatTimeLine::Clock clock)
    : CWndT<QWidget>(parent), m_timeLine(std::move(clock))
{
    m_pHistory = new CDlgChatShow(this);
    m_pHistory->SetNameClick([this](uint16_t id) { SelectTarget(id); });
    m_pTargets = new CComboBoxXP(this, IdTargets);
    m_pTargets->setObjectName(QStringLiteral("ChatTargets"));
    m_pTargetModel = new CIdListModel(m_pTargets);
    m_pTargets->setModel(m_pTargetModel);
    m_pApplause = new CQvPngButton(this, IdApplause);
    m_pApplause->LoadImages(kImgApplause, kImgApplause, kImgApplauseHover);
    // Stays disabled until UpdateChatRights finds the own user's record and an open conference
    // that allows applause.
    m_pApplause->setEnabled(false);
    QObject::connect(m_pApplause, &QAbstractButton::clicked, this, [this] {
        if (m_applause)
            m_applause(QRect(m_pApplause->mapToGlobal(QPoint(0, 0)), m_pApplause->size()));
    });
    m_pSend = new CZNGdiBtn(this, IdSend);
    m_pSend->SetBackColorRef(false, 0);
    m_pSend->SetHoverBackColor(true, 0xFFEADC);
    m_pSend->SetBorderColorRef(true, 0xFFFFFF);
    m_pSend->SetNormalTextColor(0xF18A39);
    QObject::connect(m_pSend, &QAbstractButton::clicked, this, [this] { SendChatMsg(); });
    m_pInput = new QTextEdit(this);
    m_pInput->setAcceptRichText(false);
    m_pInput->setObjectName(QStringLiteral("ChatInput"));
    m_pSend->setObjectName(QStringLiteral("ChatSend"));
    m_pInput->setFrameShape(QFrame::NoFrame);
    m_pInput->setStyleSheet(QStringLiteral("QTextEdit { background: #F3F3F3; }"));
    // Before the panels' own key filters, as the innermost window sees its keys first.
    qApp->installEventFilter(this);
    m_pSystem = std::make_unique<CDlgSystemChat>(this);
    m_pSystem->hide();
    // No host is set yet, so this fills in the texts but leaves the target list empty; SetHost
    // builds it.
    InitTargetList();
    Layout();
}

CDlgChat::~CDlgChat()
{
    // Taken off first, so that application events no longer come here while the members and child
    // widgets are destroyed.
    qApp->removeEventFilter(this);
}

void CDlgChat::SetHost(IChatHost *host)
{
    m_pHost = host;
    UpdateChatRights();
}

ChatTargets::Labels CDlgChat::Labels() const
{
    return {GetLangString(kTextEverybody), GetLangString(kTextChairGroup)};
}

// ---- Targets -------------------------------------------------------------------------------

void CDlgChat::InitTargetList()
{
    m_pSend->SetText(GetLangString(kTextSend));
    m_pApplause->SetTipText(GetLangString(kTextApplause));
    m_pHistory->SetHeaderWords(GetLangString(kTextPrivate), GetLangString(kTextJoin),
                               GetLangString(kTextYou));
    m_pSystem->SetTitle();
    UpdateChatRights();
}

void CDlgChat::UpdateChatRights()
{
    ST_USER_ITEM_DEPT self{};
    // Without a host or an own record the list and its waiting changes stay as they are; only the
    // applause button is switched off.
    if (!m_pHost || !m_pHost->GetSelfRecord(self)) {
        m_pApplause->setEnabled(false);
        return;
    }
    const ChatSwitches switches = m_pHost->GetChatSwitches();
    m_pApplause->setEnabled(switches.confApplause && m_pHost->IsConfOpen());
    const ChatTargets::List list =
        ChatTargets::Build(self, m_pHost->IsConfMode2(), switches, m_pHost->GetUsers(), Labels());
    // The rebuilt list comes from the host's current users, so the noted changes must be dropped:
    // an old waiting entry would go in a second time, and an old leaving mark would take out a
    // fresh entry.
    m_pendingTargets.clear();
    m_pendingIds.reset();
    m_leavingIds.reset();
    m_nLeaving = 0;
    m_pTargets->clear();
    std::vector<CIdListModel::Entry> entries;
    entries.reserve(list.entries.size());
    for (const ChatTargets::Target &target : list.entries)
        entries.push_back({target.label, int(target.id), true});
    m_pTargetModel->Append(entries);
    // A rebuild puts the selection back to Build's default; the target chosen before is not kept.
    m_pTargets->setCurrentIndex(list.selected);
}

void CDlgChat::AddTargetUser(const ST_USER_ITEM_DEPT &user, const QString &label)
{
    ST_USER_ITEM_DEPT self{};
    if (!m_pHost || !m_pHost->GetSelfRecord(self))
        return;
    // The first participants arrive before the list was ever built: build it whole.
    if (m_pTargets->count() == 0 && m_pendingTargets.empty()) {
        UpdateChatRights();
        return;
    }
    if (user.userId == self.userId)
        return;
    // One who left earlier in the batch and comes back: his old entry goes first.
    if (m_leavingIds.test(user.userId))
        FlushLeavers();
    // Nothing is added when the switches hide the other participants, or when the id is already
    // waiting or listed, so a repeated arrival makes no second entry.
    if (!ChatTargets::ListsOthers(self, m_pHost->IsConfMode2(), m_pHost->GetChatSwitches())
        || m_pendingIds.test(user.userId)
        || m_pTargetModel->FirstRow(int(user.userId)) >= 0)
        return;
    if (m_nBatch == 0) {
        FlushTargets();     // after the crowd still waiting for the idle room
        m_pTargetModel->Append({{label, int(user.userId), true}});
        return;
    }
    m_pendingTargets.push_back({label, int(user.userId), true});
    m_pendingIds.set(user.userId);
}

// Const because the reading accessors call it; the waiting lists it changes are mutable.
void CDlgChat::FlushTargets() const
{
    // Leavers go first, so the new rows are appended to a list that is already cleared of them.
    FlushLeavers();
    if (m_pendingTargets.empty())
        return;
    // The entries leave the waiting list before they go in, so that a slot of the insertion
    // that reads the list cannot put them in twice; its buffer is kept for the next crowd.
    std::vector<CIdListModel::Entry> entries;
    entries.swap(m_pendingTargets);
    m_pendingIds.reset();
    m_pTargetModel->Append(entries);
    // Targets that came in during the insertion stay for the next flush; only when there are none
    // is the emptied buffer handed back.
    if (m_pendingTargets.empty()) {
        entries.clear();
        m_pendingTargets.swap(entries);
    }
}

void CDlgChat::RemoveTargetUser(uint16_t userId)
{
    // One who came in the same batch leaves the waiting list.
    if (m_pendingIds.test(userId)) {
        // The bit was tested first, so the waiting list is searched only when the id is really in
        // it.
        std::erase_if(m_pendingTargets, [userId](const CIdListModel::Entry &entry) {
            return entry.id == int(userId);
        });
        m_pendingIds.reset(userId);
    }
    // An id already marked must not be counted again, and one without a row has nothing to remove.
    // This keeps m_nLeaving equal to the number of marked ids.
    if (m_leavingIds.test(userId) || m_pTargetModel->FirstRow(int(userId)) < 0)
        return;
    m_leavingIds.set(userId);
    ++m_nLeaving;
    // Outside a batch he leaves at once; a crowd's leavers leave together at its end.
    if (m_nBatch == 0)
        FlushLeavers();
}

void CDlgChat::FlushLeavers() const
{
    // The count answers at once whether anyone is leaving, without a look through 65536 bits.
    if (m_nLeaving == 0)
        return;
    // A chosen target who left gives way to the first entry, as when he leaves alone.
    const int current = m_pTargets->currentIndex();
    // Done while the leaver's row still exists, as his id is read from it. Build puts everybody or
    // the chair group in row 0.
    if (current >= 0 && m_leavingIds.test(uint16_t(m_pTargets->itemData(current).toInt())))
        m_pTargets->setCurrentIndex(0);
    // The set is read while the rows go, and cleared after.
    m_pTargetModel->RemoveIf([this](int id) {
        // The model's ids are plain ints; the range check comes first because bitset::test throws
        // for a position outside the set.
        return id >= 0 && id < int(m_leavingIds.size()) && m_leavingIds.test(std::size_t(id));
    });
    m_leavingIds.reset();
    m_nLeaving = 0;
}

int CDlgChat::FindTarget(uint16_t userId) const
{
    // Flushing first lets a waiting newcomer be found and gives a row number that the pending
    // changes no longer shift.
    FlushTargets();
    return m_pTargetModel->FirstRow(int(userId));
}

void CDlgChat::SelectTarget(uint16_t userId)
{
    const int index = FindTarget(userId);
    if (index < 0)
        return;
    m_pTargets->setCurrentIndex(index);
    m_pInput->setFocus(Qt::OtherFocusReason);
}

// ---- Notices -------------------------------------------------------------------------------

void CDlgChat::AddNoticeLine(const QString &text)
{
    // Take also restarts the interval, so its result has to be shown, and it goes in before the
    // text to stand above it.
    const QString time = m_timeLine.Take();
    if (!time.isNull())
        m_pHistory->AddChatMsg(time);
    m_pHistory->AddChatMsg(text);
    if (m_notify)
        m_notify();
}

void CDlgChat::AddSystemNotice(const QString &text)
{
    m_pSystem->AddMessage(text);
}

void CDlgChat::BeginBatch()
{
    // Batches nest: with two open, the first EndBatch brings the count to 1 and leaves the target
    // list alone, and the second brings it to 0 and settles it. Both panes are told of each begin
    // and end as well.
    ++m_nBatch;
    m_pHistory->BeginBatch();
    m_pSystem->BeginBatch();
}

void CDlgChat::EndBatch()
{
    // A crowd's leavers leave the list at the batch's end in one pass; its newcomers go into it
    // when the room is idle, or at once when the list is read.
    if (m_nBatch > 0 && --m_nBatch == 0) {
        FlushLeavers();
        // The zero timer fires from the event loop, and Qt drops the call if the panel is
        // destroyed before that. If the list was read in between, the flush finds nothing left to
        // do.
        if (!m_pendingTargets.empty())
            QTimer::singleShot(0, this, [this] { FlushTargets(); });
    }
    m_pSystem->EndBatch();
    m_pHistory->EndBatch();
}

void CDlgChat::ShowSystemPane()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_pSystem->move(screen->availableGeometry().center() -
                        QPoint(m_pSystem->width() / 2, m_pSystem->height() / 2));
    m_pSystem->show();
    m_pSystem->raise();
}

void CDlgChat::ResetHistoryIfTall()
{
    m_pHistory->ResetIfTall();
}

// ---- Sending and receiving -------------------------------------------------------------------

void CDlgChat::SendChatMsg()
{
    // The selection read below must be that of the settled list, where a target who has left is no
    // longer selected.
    FlushTargets();
    const QString typed = m_pInput->toPlainText();
    if (typed.isEmpty())
        return;
    // The typed text stays in the box after the message, so it can be shortened and sent again.
    if (!ChatPayload::FitsLength(typed)) {
        if (m_pHost)
            m_pHost->ShowMessageBox(GetLangString(kTextCaption), GetLangString(kTextTooLong), 0);
        return;
    }
    // The input box gives line breaks as LF; a pasted CR LF pair or a lone break alike
    // travel as one blank.
    QString text = ChatPayload::JoinLines(typed);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const int index = m_pTargets->currentIndex();
    ST_USER_ITEM_DEPT self{};
    // Without a selected target, a host or an own record nothing is sent, and the input is kept.
    if (index < 0 || !m_pHost || !m_pHost->GetSelfRecord(self))
        return;
    const uint16_t target = uint16_t(m_pTargets->itemData(index).toInt());
    const QString label = m_pTargets->itemText(index);
    const QByteArray payload = ChatPayload::Build(text, CTextConvert::TextModeValue(), m_nStyle);
    m_pHost->SendConfCommand(target, SUBCOMMAND_CHAT, payload.constData(), uint16_t(payload.size()));
    // The private header is built from the same words, in the same order and with single blanks,
    // as the lead that CDlgChatShow::PaintHeader looks for; a change on one side only would lose
    // its colouring. The three-argument arg() fills all places in one go, so a label that contains
    // %1 is left intact.
    const QString header = target == ChatTargets::kEverybody
                               ? ChatTargets::DisplayName(self)
                               : QStringLiteral("%1 %2 %3").arg(GetLangString(kTextPrivate),
                                                                GetLangString(kTextJoin), label);
    // The height check comes before the new line is added, so a reset clears the older lines and
    // not this one.
    ResetHistoryIfTall();
    m_pHistory->AddChatEntry(text, header, true, 0, false);
    m_pInput->clear();
    m_pInput->setFocus(Qt::OtherFocusReason);
}

void CDlgChat::OnRecvChatMsg(uint16_t to, uint16_t from, const uint8_t *data, uint16_t length)
{
    ST_USER_ITEM_DEPT self{};
    if (!m_pHost || !m_pHost->GetSelfRecord(self))
        return;
    ST_USER_ITEM_DEPT sender{};
    // An unknown sender does not end the matching: he is passed on as null and so gets no trust,
    // but a list entry can still let his line through.
    const bool known = m_pHost->GetUserRecord(from, sender);
    // Only the entries of the id the line is matched by count (the target's for everybody and
    // the chair group, else the sender's), in list order.
    const uint16_t matchedBy =
        to == ChatTargets::kEverybody || to == ChatTargets::kChairGroup ? to : from;
    // The list's entries, then those of a crowd that it takes when the room is idle.
    std::vector<ChatTargets::Target> entries;
    // A target marked as leaving may still have a row, but it no longer counts.
    if (!m_leavingIds.test(matchedBy)) {
        m_pTargetModel->ForEachRow(int(matchedBy), [&](int row) {
            entries.push_back({m_pTargetModel->Label(row), matchedBy});
        });
    }
    if (m_pendingIds.test(matchedBy)) {
        for (const CIdListModel::Entry &target : m_pendingTargets) {
            if (target.id == int(matchedBy))
                entries.push_back({target.label, matchedBy});
        }
    }
    const ChatTargets::Match match =
        ChatTargets::MatchReceived(to, from, self, known ? &sender : nullptr, entries, Labels());
    const QString text = ChatPayload::Read(data, length, CTextConvert::TextModeValue());
    // A line that does not match, or whose payload gives a null text, leaves only a notice in the
    // system pane. It returns before Take, so it does not use up a time line.
    if (!match.deliver || text.isNull()) {
        AddSystemNotice(GetLangString(kTextUndelivered));
        return;
    }
    QV_LOG_DEBUG("收到聊天消息 发送id:%d-%s 接收id:%d-%s 内容:%s", int(from),
                 CTextConvert::ToMultiByte(match.senderLabel).constData(), int(to),
                 CTextConvert::ToMultiByte(match.targetLabel).constData(),
                 CTextConvert::ToMultiByte(text).constData());
    const QString time = m_timeLine.Take();
    if (!time.isNull())
        m_pHistory->AddChatMsg(time);
    ResetHistoryIfTall();
    // The last argument marks a line sent to this user alone, which makes the header add the words
    // after the sender's name.
    m_pHistory->AddChatEntry(text, match.senderLabel, false, from, to == self.userId);
    if (m_notify)
        m_notify();
}

bool CDlgChat::IsCursorInside() const
{
    return m_pInput->rect().contains(m_pInput->mapFromGlobal(QCursor::pos()));
}

// ---- Keys, timer, layout -------------------------------------------------------------------

bool CDlgChat::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees events of the whole application, so it first narrows them to the input box.
    // A QTextEdit is a scroll area, and its viewport is a widget of its own with its own events.
    const bool inInput = watched == m_pInput || watched == m_pInput->viewport();
    if (inInput && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Accepting a ShortcutOverride tells Qt to deliver the key as an ordinary key press
            // instead of running a shortcut bound to it. The KeyPress branch below then handles
            // it.
            event->accept();
            return true;
        }
    }
    if (inInput && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape)
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Modifiers are not looked at, so Shift+Enter sends too and the key adds no line
            // break; breaks come in by other ways such as pasting. An empty box starts no timer,
            // yet the key is still consumed.
            if (!m_pInput->toPlainText().isEmpty())
                SetTimer(kTimerSend, 100);
            return true;
        }
    }
    return CWndT<QWidget>::eventFilter(watched, event);
}

void CDlgChat::OnTimer(UINT_PTR id)
{
    if (id != kTimerSend)
        return;
    // The timer is stopped before sending so that one key press sends once, even if sending runs
    // an event loop of its own.
    KillTimer(kTimerSend);
    SendChatMsg();
}

void CDlgChat::Layout()
{
    const int w = width();
    const int h = height();
    // The input box takes the lowest fifth, the tool row sits above it and the history gets the
    // rest. At scale 1 and 320 by 500 px the input starts at 400 and the row at 360; the target
    // list spans 6 to 206, applause starts at 228 and send at 264. The max calls keep sizes
    // positive while the panel is still tiny.
    const int input = h * 20 / 100;
    const int row = S(40);
    m_pInput->setGeometry(0, h - input, w, std::max(1, input));
    const int rowTop = h - input - row;
    m_pTargets->setGeometry(S(6), rowTop + (row - S(28)) / 2, std::min(S(200), std::max(1, w - S(100))),
                            S(28));
    m_pSend->setGeometry(w - S(6) - S(50), rowTop + (row - S(26)) / 2, S(50), S(26));
    m_pApplause->setGeometry(w - S(12) - S(50) - S(30), rowTop + (row - S(26)) / 2, S(30), S(26));
    m_pHistory->setGeometry(0, 0, w, std::max(1, rowTop));
}

void CDlgChat::resizeEvent(QResizeEvent *event)
{
    CWndT<QWidget>::resizeEvent(event);
    Layout();
}

void CDlgChat::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    // Repeats the arithmetic of Layout, so that the separators fall on the edges of the tool row;
    // change both together.
    const int input = height() * 20 / 100;
    const int rowTop = height() - input - S(40);
    painter.setPen(QColor(0xE8, 0xE8, 0xE8));
    painter.drawLine(0, rowTop, width(), rowTop);
    painter.setPen(QColor(0xDD, 0xDD, 0xDD));
    painter.drawLine(0, height() - input - 1, width(), height() - input - 1);
}
