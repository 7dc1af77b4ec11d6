/*
 * Moves users between two maps keyed by user id, the candidates and the chosen, and keeps a list
 * box in step with each. A row holds a shortened name and the id, so a move finds the user by that
 * id and then changes maps and lists together. The mode has to be set before Refresh, which
 * rebuilds both sides from the owner's set of that mode. Apply writes the right side back to the
 * owner, while CloseWithoutApplying hands it back to the candidates. The owner's removed set
 * changes as soon as users are moved, without waiting for Apply.
 */
#include "web/DlgSelectUser.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"
#include "ui/EditXP.h"
#include "ui/IconListBox.h"
#include "ui/QvPngButton.h"
#include "ui/RoundStaticEdit.h"
#include "ui/ToolkitMessages.h"
#include "ui/TransparentStatic.h"
#include "web/DlgEstablishConf.h"

#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

// Holds the user id of a row. The row's text is cut to a few characters, so the text cannot lead
// back to the user.
constexpr int kIdRole = Qt::UserRole;

// A null item gives 0 instead of a crash. Callers look the id up in a map and have to handle a
// miss.
uint32_t RowId(const QListWidgetItem *item)
{
    return item ? item->data(kIdRole).toUInt() : 0;
}

// Selected rows, top first.
std::vector<int> SelectedRows(const CIconListBox *list)
{
    std::vector<int> rows;
    for (const QListWidgetItem *item : list->selectedItems())
        rows.push_back(list->row(item));
    // Qt promises no row order for selectedItems. Choose and Remove walk the sorted rows forward
    // to move users and backward to delete rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

CDlgSelectUser::CDlgSelectUser(CDlgEstablishConf *owner)
    : CWndT<QWidget>(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_owner(owner)
    , m_search(new CRoundStaticEdit(this, IdSearch))
    , m_caption(new CTransparentStatic(this, IdCaption))
    , m_leftLabel(new CTransparentStatic(this, IdLeftLabel))
    , m_rightLabel(new CTransparentStatic(this, IdRightLabel))
    , m_candidateList(new CIconListBox(this, IdCandidates))
    , m_chosenList(new CIconListBox(this, IdChosen))
{
    resize(Scaled(494), Scaled(542));
    m_caption->SetTextColor(0xFFFFFF);
    m_caption->SetAlignLeft();
    m_caption->m_nVAlign = 1;
    for (CTransparentStatic *label : {m_leftLabel, m_rightLabel}) {
        label->SetTextColor(0x666666);
        label->SetAlignLeft();
        label->m_nVAlign = 1;
    }
    m_search->Edit()->SetCueText(GetLangString(5072));
    const std::pair<int, QString> buttons[] = {
        {IdChoose, QStringLiteral(">")}, {IdRemove, QStringLiteral("<")},
        {IdApply, GetLangString(5210)}, {IdClose, QStringLiteral("X")}};
    for (const auto &[id, text] : buttons) {
        auto *button = new CQvPngButton(this, id);
        button->SetExpandOnMove(false);
        button->SetShowText(true);
        button->SetWindowText(text);
        const bool apply = id == IdApply;
        button->m_clrBackground = apply ? 0xED8533 : 0xFFFFFF;
        button->m_clrBorder = apply ? QColor(0, 0, 0, 0) : QColor(0xCC, 0xCC, 0xCC);
        const COLORREF colour = apply ? 0xFFFFFF : 0x666666;
        button->SetTextColors(colour, colour, colour, 0x9B9B9B);
        // The init capture copies the id: the loop variable is gone by the time of a click, and a
        // structured binding cannot be captured by name before C++20.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id = id] { OnCommand(id); });
        m_buttons[id] = button;
    }
    // The close button replaces the loop's colours. Read as a COLORREF (blue, green, red),
    // 0x62625A is the 0x5A, 0x62, 0x62 of the title band in paintEvent, so the button blends into
    // it.
    m_buttons[IdClose]->m_clrBackground = 0x62625A;
    m_buttons[IdClose]->m_clrBorder = QColor(0, 0, 0, 0);
    m_buttons[IdClose]->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    for (CIconListBox *list : {m_candidateList, m_chosenList}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->SetHeaderRow(false);
        list->SetItemHeight(Scaled(24));
        list->SetShowStatusIcon(false);
        list->SetIcons(CConfigManger::Instance().LoadPNG(858), nullptr, nullptr);
    }
    m_caption->setGeometry(Scaled(12), 0, Scaled(400), Scaled(36));
    // Unscaled, the button spans 458 to 482 and leaves 12 to the right edge; 6 above and 6 below
    // centre it in the 36 high title band.
    m_buttons[IdClose]->setGeometry(Scaled(494 - 36), Scaled(6), Scaled(24), Scaled(24));
    m_search->setGeometry(Scaled(16), Scaled(48), Scaled(190), Scaled(28));
    m_leftLabel->setGeometry(Scaled(16), Scaled(80), Scaled(190), Scaled(22));
    m_rightLabel->setGeometry(Scaled(288), Scaled(80), Scaled(190), Scaled(22));
    m_candidateList->setGeometry(Scaled(16), Scaled(104), Scaled(190), Scaled(370));
    m_chosenList->setGeometry(Scaled(288), Scaled(104), Scaled(190), Scaled(370));
    // The lists leave a gap from 206 to 288, so a button 50 wide at 222 has 16 free on either
    // side.
    m_buttons[IdChoose]->setGeometry(Scaled(222), Scaled(230), Scaled(50), Scaled(26));
    m_buttons[IdRemove]->setGeometry(Scaled(222), Scaled(280), Scaled(50), Scaled(26));
    m_buttons[IdApply]->setGeometry(Scaled(197), Scaled(492), Scaled(100), Scaled(30));

    // The sending list comes in wParam and its notice in lParam. A missing notice or a sender
    // other than the two lists is ignored, but the message still counts as handled.
    OnMessage(WM_REFRESH_LIST, [this](const Message &m) {
        const auto *notice = reinterpret_cast<const IconListNotice *>(m.lParam);
        auto *list = reinterpret_cast<CIconListBox *>(m.wParam);
        if (notice && (list == m_candidateList || list == m_chosenList))
            OnListNotice(list, notice->code, int(notice->value));
        return LRESULT(1);
    });
    OnMessage(WM_SEARCH_ENTER, [this](const Message &) {
        Search(m_search->GetWindowText());
        return LRESULT(1);
    });
    // This message brings the full list back whatever the box holds; the typed text filters only
    // on WM_SEARCH_ENTER.
    OnMessage(WM_SEARCH_CHANGED, [this](const Message &) {
        Search(QString());
        return LRESULT(1);
    });
    hide();
}

CDlgSelectUser::~CDlgSelectUser()
{
    QV_LOG_DEBUG("CDlgSelectUser析构，释放map");
}

void CDlgSelectUser::SetTitle(const QString &text)
{
    m_caption->SetWindowText(text);
}

void CDlgSelectUser::SetParticipantsLabel(const QString &text)
{
    m_leftLabel->SetWindowText(text);
}

void CDlgSelectUser::SetAdminsLabel(const QString &text)
{
    m_rightLabel->SetWindowText(text);
}

QString CDlgSelectUser::RowName(const QString &name)
{
    return TruncateWithEllipsis(name, kNameChars);
}

// A row below 0 (the default) or past the end appends, so an index counted over the whole
// candidate map also works while a search shows fewer rows.
void CDlgSelectUser::AddRow(CIconListBox *list, const SelectUserInfo &user, int row)
{
    auto *item = new QListWidgetItem(RowName(user.name));
    item->setData(kIdRole, user.userId);
    if (row < 0 || row > list->count())
        list->addItem(item);
    else
        list->insertItem(row, item);
}

// Index 0 belongs to the participants and index 1 to the administrators. ValidateSelection uses up
// each flag separately.
void CDlgSelectUser::SetOwnUserFlags(bool set)
{
    m_ownOnce[0] = set;
    m_ownOnce[1] = set;
}

// Contacts without a name are left out, and of two with the same id the later one stays. The
// records are shared pointers, so moving a user between the sets copies no data.
void CDlgSelectUser::BuildCandidates()
{
    m_candidates.clear();
    for (const ST_WEB_CONTACT &contact : m_owner->Contacts()) {
        const QString name = RecordText::Wide(contact.displayName);
        if (name.isEmpty())
            continue;
        m_candidates[contact.contactId] =
            std::make_shared<SelectUserInfo>(SelectUserInfo{name, contact.contactId});
    }
    // Written last, so the own entry replaces a contact with the same id and is there even if the
    // address book lacks it.
    const uint32_t own = m_owner->OwnWebId();
    m_candidates[own] = std::make_shared<SelectUserInfo>(SelectUserInfo{m_owner->OwnName(), own});
}

// The address book is read only on the first call and on the first one after ClearAll; other calls
// reuse the known users.
void CDlgSelectUser::Refresh()
{
    if (m_firstRefresh) {
        m_firstRefresh = false;
        BuildCandidates();
    }
    // Whatever was left on the right goes back; the owner's sets say who is chosen.
    for (const auto &[id, user] : m_chosen)
        m_candidates[id] = user;
    m_chosen.clear();
    m_chosenList->clear();
    // Has to run before FillCandidates: it takes the chosen users out of the candidates, which
    // would otherwise appear on both sides.
    ValidateSelection();
    FillCandidates(QString());
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // For an area of 1920 x 1040 at the origin and a window of 494 x 542, the centres (959,
        // 519) and (246, 270) give the position (713, 249).
        move(area.center() - rect().center());
    }
}

// Moves the users of the owner's set for this mode from the candidates to the right side. With
// another mode nothing moves and the right list stays empty.
void CDlgSelectUser::ValidateSelection()
{
    if (m_mode != ModeParticipants && m_mode != ModeAdmins)
        return;
    const bool admins = m_mode == ModeAdmins;
    SelectUserSet &target = admins ? m_owner->Members().admins : m_owner->Members().participants;
    // A reference, so that clearing it below changes the member and the own user is not added
    // again on the next refresh.
    bool &once = m_ownOnce[admins ? 1 : 0];
    if (once) {
        once = false;
        const uint32_t own = m_owner->OwnWebId();
        const auto it = m_candidates.find(own);
        if (it != m_candidates.end())
            target[own] = it->second;
        else if (admins)
            QV_LOG_WARN("在待选管理员集合中找不到自己 id=%d", int(own));
        else
            QV_LOG_WARN("在待选参会人集合中找不到自己 id=%d", int(own));
    }
    // A user of the owner's set who is no longer a candidate gets no row. Since Apply rebuilds the
    // set from the rows, that user then drops out of it.
    for (const auto &[id, user] : target) {
        const auto it = m_candidates.find(id);
        if (it == m_candidates.end()) {
            if (admins)
                QV_LOG_WARN("已选管理员，不存在于全部待选管理员集合中 userid=%d", int(id));
            else
                QV_LOG_WARN("已选参会人，不存在于所有待选参会人集合中 userid=%d", int(id));
            continue;
        }
        // The pointer is copied before the erase, which invalidates the iterator.
        m_chosen[id] = it->second;
        AddRow(m_chosenList, *it->second);
        m_candidates.erase(it);
    }
}

// Both sides are upper-cased, so "an" finds "Anna" as well as "Hannah". The full name is searched,
// not the shortened one in the row; an empty filter shows all candidates.
void CDlgSelectUser::FillCandidates(const QString &filter)
{
    m_candidateList->clear();
    const QString upper = filter.toUpper();
    for (const auto &[id, user] : m_candidates) {
        if (upper.isEmpty() || user->name.toUpper().contains(upper))
            AddRow(m_candidateList, *user);
    }
    m_candidateList->viewport()->update();
}

void CDlgSelectUser::Search(const QString &text)
{
    FillCandidates(text);
}

// Leaves the own-user flags alone: a caller who wants the own user placed again also has to call
// SetOwnUserFlags.
void CDlgSelectUser::ClearAll()
{
    BookingMembers &members = m_owner->Members();
    members.participants.clear();
    members.admins.clear();
    members.removed.clear();
    EmptyLists();
    // Both sides go back to the address book on the next refresh.
    m_candidates.clear();
    m_chosen.clear();
    m_firstRefresh = true;
}

// Removes the rows only; the maps behind them keep their users.
void CDlgSelectUser::EmptyLists()
{
    m_candidateList->clear();
    m_chosenList->clear();
}

void CDlgSelectUser::OnCommand(int id)
{
    switch (id) {
    case IdChoose:
        Choose();
        break;
    case IdRemove:
        Remove();
        break;
    case IdApply:
        Apply();
        break;
    case IdClose:
        CloseWithoutApplying();
        break;
    default:
        break;
    }
}

// Works in two passes: users change maps while the row numbers still hold, then the rows go.
void CDlgSelectUser::Choose()
{
    const std::vector<int> rows = SelectedRows(m_candidateList);
    for (int row : rows) {
        const QListWidgetItem *item = m_candidateList->item(row);
        const auto it = item ? m_candidates.find(RowId(item)) : m_candidates.end();
        if (it == m_candidates.end()) {
            QV_LOG_WARN("CDlgSelectUser::OnBnClickedButtonSelectone list中的itemdata为空");
            continue;
        }
        m_chosen[it->first] = it->second;
        AddRow(m_chosenList, *it->second);
        // A user chosen again no longer counts as removed.
        m_owner->Members().removed.erase(it->first);
        m_candidates.erase(it);
    }
    // Bottom up, because taking a row shifts those below it: with rows 1 and 3, taking 1 first
    // would turn 3 into 2. takeItem hands over ownership, hence the delete.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        delete m_candidateList->takeItem(*row);
}

// The reverse of Choose, with the same two passes. The user enters the candidates first so that
// the position can be counted: with candidates 3 and 8, user 5 gets index 1 and lands between
// them.
void CDlgSelectUser::Remove()
{
    const std::vector<int> rows = SelectedRows(m_chosenList);
    BookingMembers &members = m_owner->Members();
    for (int row : rows) {
        const auto it = m_chosen.find(RowId(m_chosenList->item(row)));
        if (it == m_chosen.end())
            continue;
        m_candidates[it->first] = it->second;
        // Its place among the candidates in id order.
        const int at = int(std::distance(m_candidates.begin(), m_candidates.find(it->first)));
        AddRow(m_candidateList, *it->second, at);
        // Removals are recorded only for participants, and only if the owner's set already holds
        // some; taking a user back from a first, unapplied choice leaves no trace.
        if (m_mode == ModeParticipants && !members.participants.empty())
            members.removed[it->first] = it->second;
        m_chosen.erase(it);
    }
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        delete m_chosenList->takeItem(*row);
}

bool CDlgSelectUser::WarnOnlyOwnUser()
{
    // The test is the row count alone: exactly one row stops the caller, while an empty list
    // passes.
    if (m_chosenList->count() != 1)
        return false;
    m_owner->ShowMessage(GetLangString(m_mode == ModeAdmins ? 5366 : 5360));
    return true;
}

void CDlgSelectUser::Apply()
{
    m_search->SetWindowText(QString());
    m_owner->EnablePickerButtons();
    if (WarnOnlyOwnUser())
        return;
    BookingMembers &members = m_owner->Members();
    SelectUserSet &target = m_mode == ModeAdmins ? members.admins : members.participants;
    // Emptied first, so users taken off the right side also leave the owner's set.
    target.clear();
    for (int row = 0; row < m_chosenList->count(); ++row) {
        const auto it = m_chosen.find(RowId(m_chosenList->item(row)));
        if (it != m_chosen.end())
            target[it->first] = it->second;
    }
    // Administrators are always participants too: with participants {3} and administrators {7},
    // the participants become {3, 7}. The participants text is therefore updated after this merge,
    // in both modes.
    if (m_mode == ModeAdmins) {
        for (const auto &[id, user] : members.admins)
            members.participants[id] = user;
        m_owner->UpdateAdminsText();
    }
    m_owner->UpdateParticipantsText();
    hide();
    // The chosen users go back among the candidates for the next opening.
    for (const auto &[id, user] : m_chosen)
        m_candidates[id] = user;
    m_chosen.clear();
    m_chosenList->clear();
}

// The owner's set for the mode is not rewritten, so the next Refresh places the earlier choice
// again. A single row on the right blocks closing just as it blocks applying.
void CDlgSelectUser::CloseWithoutApplying()
{
    if (WarnOnlyOwnUser())
        return;
    m_search->SetWindowText(QString());
    m_owner->EnablePickerButtons();
    hide();
    for (const auto &[id, user] : m_chosen)
        m_candidates[id] = user;
    m_chosen.clear();
    m_chosenList->clear();
}

// A press in one list clears the selection of the other, so the two arrow buttons do not both have
// rows to act on.
void CDlgSelectUser::OnListNotice(CIconListBox *list, int code, int row)
{
    CIconListBox *other = list == m_candidateList ? m_chosenList : m_candidateList;
    if (code == CIconListBox::kNoticePress) {
        other->clearSelection();
    } else if (code == CIconListBox::kNoticeDoubleClick) {
        // A double click moves one user: a wider selection is first narrowed to the clicked row,
        // since Choose and Remove take all selected rows.
        if (list->selectedItems().size() > 1 && list->item(row)) {
            list->clearSelection();
            list->item(row)->setSelected(true);
        }
        if (list == m_candidateList)
            Choose();
        else
            Remove();
    }
}

void CDlgSelectUser::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, width(), Scaled(36)), QColor(0x5A, 0x62, 0x62));
    painter.setPen(QColor(221, 221, 221));
    // Qt draws a one-pixel outline one pixel beyond the rectangle's width and height; without the
    // adjustment the right and bottom edges would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
