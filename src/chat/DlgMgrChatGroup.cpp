/*
 * Builds a panel in which the host's participant records are the only source of group membership.
 * The lists are filled by reading those records, and a button reads the checked rows back and
 * sends one command per user, or a single dissolve, to the host. One thing exists only in the
 * combo box: a newly made group that nobody has joined yet, which RefreshLists drops because no
 * record carries its id. Group id 0 stands throughout for no group. Without a host the lists stay
 * empty and the buttons change no participant.
 */
#include "chat/DlgMgrChatGroup.h"

#include "chat/ChatGroupRules.h"
#include "chat/IChatHost.h"
#include "conference/PanelOps.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "interfaces/RecordText.h"
#include "interfaces/SubCommandCodes.h"
#include "ui/ComboBoxXP.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

#include <algorithm>

namespace {

constexpr unsigned kTextTitle = 9433;
constexpr unsigned kTextCaption = 1;
constexpr unsigned kTextGroupWord = 9830;
constexpr unsigned kTextMembers = 9833;
constexpr unsigned kTextCandidates = 9836;
constexpr unsigned kTextAdd = 9839;
constexpr unsigned kTextRemove = 9842;
constexpr unsigned kTextDissolve = 9845;
constexpr unsigned kTextNewGroup = 9848;
constexpr unsigned kTextNoGroup = 9851;
constexpr unsigned kTextNoCandidate = 9854;
constexpr unsigned kTextTooFew = 9857;
constexpr unsigned kTextTooMany = 9860;
constexpr unsigned kTextNoMember = 9863;
constexpr unsigned kTextConfirmDissolve = 9866;
constexpr unsigned kTextGroupLabel = 9869;
// The message box with OK and Cancel.
constexpr unsigned kBoxOkCancel = 1;

// Key under which AddRow stores a row's user id and RowUsers reads it back; both must use
// uint16_t.
constexpr int kUserRole = Qt::UserRole;

} // namespace

CDlgMgrChatGroup::CDlgMgrChatGroup(QWidget *parent)
    : CRoomPanel(kTemplateId, int(kTextTitle), Kind::Popup, parent)
{
    resize(Scaled(542), Scaled(494));
    m_pGroupLabel = new CTransparentStatic(this);
    m_pMembersLabel = new CTransparentStatic(this);
    m_pCandidatesLabel = new CTransparentStatic(this);
    for (CTransparentStatic *label : {m_pGroupLabel, m_pMembersLabel, m_pCandidatesLabel}) {
        label->SetAlignLeft();
        label->m_nVAlign = 1;
        label->SetTextColor(0x333333);
    }
    m_pGroups = new CComboBoxXP(this, IdGroups);
    // activated fires for a user's choice only, not for setCurrentIndex, so code that changes the
    // selection itself must also refill or clear the member list.
    QObject::connect(m_pGroups, &QComboBox::activated, this,
                     [this](int index) { OnGroupChosen(index); });
    m_pMembers = new QListWidget(this);
    m_pCandidates = new QListWidget(this);
    for (QListWidget *list : {m_pMembers, m_pCandidates}) {
        // Rows can't be selected; the check box is the only mark on a row, and the one RowUsers
        // looks at.
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setStyleSheet(QStringLiteral("QListWidget { background: white; color: #333333; }"));
    }
    // Takes the member pointer by reference so the new button is stored in it, while the handler
    // is copied into the click lambda, which outlives this call.
    const auto button = [this](CQvPngButton *&member, int id, void (CDlgMgrChatGroup::*handler)()) {
        member = AddTextButton(QString(), id);
        QObject::connect(member, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    button(m_pRemove, IdRemove, &CDlgMgrChatGroup::OnRemove);
    button(m_pAdd, IdAdd, &CDlgMgrChatGroup::OnAdd);
    button(m_pDissolve, IdDissolve, &CDlgMgrChatGroup::OnDissolve);
    button(m_pNewGroup, IdNewGroup, &CDlgMgrChatGroup::OnNewGroup);
    m_pClose = new CQvPngButton(this, IdClose);
    m_pClose->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    m_pClose->LoadImages(162, 160);
    QObject::connect(m_pClose, &QAbstractButton::clicked, this, [this] { hide(); });
    UpdateTexts();
}

CDlgMgrChatGroup::~CDlgMgrChatGroup() = default;

void CDlgMgrChatGroup::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    // Leaves early when called before the constructor has made the labels.
    if (!m_pGroupLabel)
        return;
    m_pGroupLabel->SetWindowText(GetLangString(kTextGroupLabel));
    m_pMembersLabel->SetWindowText(GetLangString(kTextMembers));
    m_pCandidatesLabel->SetWindowText(GetLangString(kTextCandidates));
    m_pRemove->SetWindowText(GetLangString(kTextRemove));
    m_pAdd->SetWindowText(GetLangString(kTextAdd));
    m_pDissolve->SetWindowText(GetLangString(kTextDissolve));
    m_pNewGroup->SetWindowText(GetLangString(kTextNewGroup));
    // The number is just the position in the list, so only the text is rewritten; the group id in
    // the item's data stays as it is.
    for (int i = 0; i < m_pGroups->count(); ++i)
        m_pGroups->setItemText(i, GetLangString(kTextGroupWord) + QString::number(i + 1));
}

void CDlgMgrChatGroup::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    // The close button is the last child made, so once it exists all the others do too.
    if (!m_pClose)
        return;
    // Two columns of 230 start at 20 and 292, which leaves a margin of 20 on the right of the 542
    // width. Remove and Add are centred under their lists: 93 + 42 = 20 + 115 and 365 + 42 = 292 +
    // 115.
    m_pClose->setGeometry(width() - Scaled(30), Scaled(7), Scaled(16), Scaled(16));
    m_pGroupLabel->setGeometry(Scaled(20), Scaled(48), Scaled(70), Scaled(24));
    m_pGroups->setGeometry(Scaled(90), Scaled(48), Scaled(180), Scaled(24));
    m_pNewGroup->setGeometry(Scaled(290), Scaled(46), Scaled(110), Scaled(28));
    m_pDissolve->setGeometry(Scaled(412), Scaled(46), Scaled(110), Scaled(28));
    m_pMembersLabel->setGeometry(Scaled(20), Scaled(86), Scaled(230), Scaled(22));
    m_pCandidatesLabel->setGeometry(Scaled(292), Scaled(86), Scaled(230), Scaled(22));
    m_pMembers->setGeometry(Scaled(20), Scaled(110), Scaled(230), Scaled(318));
    m_pCandidates->setGeometry(Scaled(292), Scaled(110), Scaled(230), Scaled(318));
    m_pRemove->setGeometry(Scaled(93), Scaled(444), Scaled(84), Scaled(28));
    m_pAdd->setGeometry(Scaled(365), Scaled(444), Scaled(84), Scaled(28));
}

void CDlgMgrChatGroup::ShowCentered()
{
    InitDialog();
    RefreshLists();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Changing a window flag hides a visible window, so this has to come before show().
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    raise();
}

// Users in groups 5, 0, 7, 5 give {5, 7}: 0 is skipped and a repeated id is kept once, at its
// first place.
std::vector<uint32_t> CDlgMgrChatGroup::CollectGroups() const
{
    std::vector<uint32_t> groups;
    if (!m_pHost)
        return groups;
    // Told apart by the whole id: two creators' groups with equal low bits are two groups.
    for (const ST_USER_ITEM_DEPT &user : m_pHost->GetUsers()) {
        const uint32_t group = CPanelOps::GroupOf(user);
        if (group != 0 && std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    }
    return groups;
}

void CDlgMgrChatGroup::AddGroupEntry(uint32_t groupId)
{
    // The count is read before the item is added, so with two entries present the new one is
    // numbered 3.
    m_pGroups->addItem(GetLangString(kTextGroupWord) + QString::number(m_pGroups->count() + 1),
                       QVariant::fromValue(groupId));
}

// Starts from scratch: check marks are lost, the first group becomes the selected one, and an
// entry for a still empty group disappears.
void CDlgMgrChatGroup::RefreshLists()
{
    ++m_nGeneration;
    m_pGroups->clear();
    m_pMembers->clear();
    m_pCandidates->clear();
    for (uint32_t group : CollectGroups())
        AddGroupEntry(group);
    if (m_pGroups->count() > 0) {
        m_pGroups->setCurrentIndex(0);
        FillMembers();
    }
    FillCandidates();
    update();
}

uint32_t CDlgMgrChatGroup::SelectedGroup() const
{
    const int index = m_pGroups->currentIndex();
    // An empty combo box has index -1, which gives 0 like any other missing group.
    return index < 0 ? 0 : m_pGroups->itemData(index).value<uint32_t>();
}

// Passing the list to the item's constructor appends the row and makes the list its owner.
void CDlgMgrChatGroup::AddRow(QListWidget *list, uint16_t userId, const QString &name)
{
    // Shown as text: a name never becomes markup.
    auto *item = new QListWidgetItem(name, list);
    item->setData(kUserRole, QVariant::fromValue(userId));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

void CDlgMgrChatGroup::FillMembers()
{
    m_pMembers->clear();
    const uint32_t group = SelectedGroup();
    // Without the test for 0, everybody who is in no group would be listed as a member.
    if (!m_pHost || group == 0)
        return;
    for (const ST_USER_ITEM_DEPT &user : m_pHost->GetUsers()) {
        if (CPanelOps::GroupOf(user) == group)
            AddRow(m_pMembers, user.userId, RecordText::Wide(user.name));
    }
}

void CDlgMgrChatGroup::FillCandidates()
{
    m_pCandidates->clear();
    if (!m_pHost)
        return;
    for (const ST_USER_ITEM_DEPT &user : m_pHost->GetUsers()) {
        if (CPanelOps::GroupOf(user) == 0)
            AddRow(m_pCandidates, user.userId, RecordText::Wide(user.name));
    }
}

std::vector<uint16_t> CDlgMgrChatGroup::RowUsers(const QListWidget *list, bool checkedOnly)
{
    std::vector<uint16_t> users;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem *item = list->item(row);
        if (!checkedOnly || item->checkState() == Qt::Checked)
            users.push_back(item->data(kUserRole).value<uint16_t>());
    }
    return users;
}

void CDlgMgrChatGroup::SetRowChecked(QListWidget *list, int row, bool checked)
{
    // item() gives null for a row out of range, and the call then does nothing.
    if (QListWidgetItem *item = list->item(row))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// The index isn't needed: the combo box has already made the choice current when activated
// arrives.
void CDlgMgrChatGroup::OnGroupChosen(int)
{
    FillMembers();
}

// The new group lives only in the combo box until OnAdd sends users its id. With 2 groups in the
// records and 3 entries listed, one is still waiting for members, so nothing is made; with 2 and 2
// a third is added and selected.
void CDlgMgrChatGroup::OnNewGroup()
{
    ST_USER_ITEM_DEPT self{};
    if (!m_pHost || !m_pHost->GetSelfRecord(self))
        return;
    // An empty group waits in the list for its members; a second one is not made.
    if (int(CollectGroups().size()) != m_pGroups->count())
        return;
    AddGroupEntry(ChatGroupRules::NewGroupId(self.userId));
    m_pGroups->setCurrentIndex(m_pGroups->count() - 1);
    m_pMembers->clear();
}

void CDlgMgrChatGroup::OnAdd()
{
    const uint32_t group = SelectedGroup();
    const std::vector<uint16_t> checked = RowUsers(m_pCandidates, true);
    using ChatGroupRules::AddRefusal;
    // The rules get the member rows now shown and the number of checked candidates, so the size
    // limits are judged on the list as displayed.
    switch (ChatGroupRules::CheckAdd(group != 0, m_pMembers->count(), int(checked.size()))) {
    case AddRefusal::NoGroup:
        return Refuse(kTextNoGroup);
    case AddRefusal::NoCandidate:
        return Refuse(kTextNoCandidate);
    case AddRefusal::TooFew:
        return Refuse(kTextTooFew);
    case AddRefusal::TooMany:
        return Refuse(kTextTooMany);
    case AddRefusal::None:
        break;
    }
    if (!m_pHost)
        return;
    // The group and the checked ids were copied out beforehand, since RefreshLists below clears
    // the rows and moves the selection to the first group.
    for (uint16_t user : checked)
        m_pHost->SendUserCommandEx(user, group);
    RefreshLists();
}

// What remains decides the path. With 4 members and 2 checked, 2 stay and each checked user is
// sent the leave command; with 3 members and 2 checked, only 1 would stay, so after a confirmation
// the whole group is dissolved, unchecked members included.
void CDlgMgrChatGroup::OnRemove()
{
    const std::vector<uint16_t> checked = RowUsers(m_pMembers, true);
    if (checked.empty())
        return Refuse(kTextNoMember);
    if (!m_pHost)
        return;
    // Each removed member leaves by himself and tells everybody; the lists follow then.
    if (m_pMembers->count() - int(checked.size()) > 1) {
        for (uint16_t user : checked)
            m_pHost->SendConfCommand(user, SUBCOMMAND_GROUPLEAVE, nullptr, 0);
        return;
    }
    if (Confirm(kTextConfirmDissolve))
        m_pHost->DissolveChatGroup(SelectedGroup());
}

void CDlgMgrChatGroup::OnDissolve()
{
    const int index = m_pGroups->currentIndex();
    if (index < 0)
        return Refuse(kTextNoGroup);
    if (!Confirm(kTextConfirmDissolve))
        return;
    // With no members shown there is nobody to tell, so only the list entry goes and the host
    // isn't called.
    if (m_pMembers->count() == 0) {
        m_pGroups->removeItem(index);
        // Selects the entry before the removed one, else the first, else none. Removing index 2 of
        // 3 gives max(1, 0) = 1, index 0 of 3 gives max(-1, 0) = 0, and the last remaining entry
        // gives -1.
        m_pGroups->setCurrentIndex(std::max(index - 1, m_pGroups->count() > 0 ? 0 : -1));
    } else if (m_pHost) {
        m_pHost->DissolveChatGroup(SelectedGroup());
    }
    // Needed because setCurrentIndex doesn't run OnGroupChosen; with nothing selected this leaves
    // the member list empty.
    FillMembers();
}

// Returns nothing, so a handler can refuse and leave in one statement.
void CDlgMgrChatGroup::Refuse(unsigned textId)
{
    if (m_pHost)
        m_pHost->ShowMessageBox(GetLangString(kTextCaption), GetLangString(textId), 0);
}

// Without a host the answer is no, so nothing is dissolved unasked.
bool CDlgMgrChatGroup::Confirm(unsigned textId)
{
    return m_pHost
        && m_pHost->ShowMessageBox(GetLangString(kTextCaption), GetLangString(textId),
                                   kBoxOkCancel)
               == IDOK;
}
