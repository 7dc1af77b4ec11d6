/*
 * Shows the room's participants in three trees (the whole list, the search results, the speakers
 * pane) beside a chat page, with two tabs to switch between them. m_users maps each listed user id
 * to his department key and is the gate: updates for an id not in it are mostly dropped. A change
 * goes into the trees' models first, then Rebuild brings the rows up to date; between BeginBatch
 * and EndBatch the rebuilds and the title are held back. Layout places the children and ends in
 * ApplyPageVisibility, which decides from the page, the search and the pane flags what is shown.
 */
#include "room/DlgUserList.h"

#include "chat/DlgChat.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "platform/Colorref.h"
#include "room/DlgFindCase.h"
#include "room/IUserTreeHost.h"
#include "room/MyTreeCtrl.h"
#include "ui/DlgPopSwitch.h"
#include "ui/QVTabButtonGDI.h"
#include "ui/QvPngButton.h"
#include "ui/SkinWndScroll.h"
#include "ui/TransparentStatic.h"
#include "ui/ZNGdiBtn.h"
#include "ui/ZNGdiBtnImage.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <utility>

namespace {

constexpr unsigned kScrollSkin = 96; // the skin of the trees' scroll bars
constexpr unsigned kTextTitle = 2821;
constexpr unsigned kTextUsersTab = 481;
constexpr unsigned kTextChatTab = 493;
constexpr unsigned kTextSpeakers = 3226;
constexpr unsigned kTextSearch = 2827;
constexpr unsigned kTextHideSpeakers = 3166;
constexpr unsigned kTextShowSpeakers = 3163;
// OnFindCase puts the text of one of these three into the search edit, so a preset is searched
// like typed text.
constexpr unsigned kTextPresetPresenters = 2812;
constexpr unsigned kTextPresetChairs = 511;
constexpr unsigned kTextPresetSpeakers = 2824;

constexpr unsigned kImgSearchToggle = 880;
constexpr unsigned kImgClear = 850;
constexpr unsigned kImgClearHover = 854;
constexpr unsigned kImgSpeakersShown = 996;
constexpr unsigned kImgSpeakersHover = 998;
constexpr unsigned kImgSpeakersHidden = 1000;
constexpr unsigned kImgSpeakersHiddenHover = 1002;

const QColor kClientColor(0xF3, 0xF3, 0xF3);
const QColor kBandColor(0xF0, 0xF0, 0xF0);
const QColor kLineColor(0xE8, 0xE8, 0xE8);

// Scales a design length to pixels and cuts the fraction, so sums of parts can differ from the
// scaled sum: at 1.5, S(61) + S(35) is 91 + 52 = 143, while S(96) is 144. Keep the same split in
// code that has to line up.
int S(double px)
{
    return int(px * g_fExchangePW);
}

} // namespace

// Builds the children in an order the last calls rely on: UpdateTexts touches the tabs, the chat,
// the search row and the trees, and Layout places them all, so both come after the last child is
// made.
CDlgUserList::CDlgUserList(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Docked, parent)
{
    m_pUsersTab = new CQVTabButtonGDI(this, IdUsersTab);
    m_pChatTab = new CQVTabButtonGDI(this, IdChatTab);
    m_pUsersTab->setObjectName(QStringLiteral("UsersTab"));
    m_pChatTab->setObjectName(QStringLiteral("ChatTab"));
    for (CQVTabButtonGDI *tab : {m_pUsersTab, m_pChatTab})
        tab->SetTextAndHoverColor(0x4A4A4A, 0xED8533);
    QObject::connect(m_pUsersTab, &QAbstractButton::clicked, this, [this] { ShowPage(UsersPage); });
    QObject::connect(m_pChatTab, &QAbstractButton::clicked, this, [this] { ShowPage(ChatPage); });

    m_pSpeakersLabel = new CZNGdiBtn(this, 1043);
    m_pSpeakersLabel->SetNormalTextColor(0x4A4A4A);
    m_pSpeakersLabel->SetTextAlign(0, 1);
    m_pSpeakersLabel->setEnabled(false);
    // The unchecked state stands for a shown pane and the checked one for a hidden pane, as
    // ToggleSpeakersPane sets it; the image order follows that.
    m_pSpeakersToggle = new CQvPngButton(this, IdSpeakersToggle);
    m_pSpeakersToggle->LoadImages(kImgSpeakersShown, kImgSpeakersShown, kImgSpeakersHover,
                                  kImgSpeakersShown, kImgSpeakersHidden, kImgSpeakersHidden,
                                  kImgSpeakersHiddenHover);
    QObject::connect(m_pSpeakersToggle, &QAbstractButton::clicked, this,
                     [this] { ToggleSpeakersPane(); });

    TitleLabel()->SetTextColor(0x4A4A4A);
    m_pSearchToggle = new CQvPngButton(this, IdSearchToggle);
    m_pSearchToggle->LoadImages(kImgSearchToggle);
    QObject::connect(m_pSearchToggle, &QAbstractButton::clicked, this, [this] { ToggleSearchRow(); });
    m_pSearchEdit = new QLineEdit(this);
    m_pSearchEdit->setObjectName(QStringLiteral("ParticipantSearch"));
    m_pSearchEdit->setFrame(false);
    // Fires for typed text and for setText alike. Code here that changes the edit without wanting
    // a search blocks its signals first.
    QObject::connect(m_pSearchEdit, &QLineEdit::textChanged, this,
                     [this](const QString &text) { SetSearchText(text); });
    m_pSearchClear = new CZNGdiBtnImage(this, IdSearchClear);
    m_pSearchClear->SetImages(kImgClear, kImgClearHover, false, 0);
    // One button, two jobs: during a search it ends the search, otherwise it opens the box of
    // preset searches.
    QObject::connect(m_pSearchClear, &QAbstractButton::clicked, this, [this] {
        if (m_bSearchActive)
            LeaveSearch();
        else
            OpenFindBox();
    });

    m_pMainTree = new CMyTreeCtrl(CParticipantTree::MainTree, this);
    m_pSearchTree = new CMyTreeCtrl(CParticipantTree::SearchTree, this);
    m_pSpeakersTree = new CMyTreeCtrl(CParticipantTree::SpeakersTree, this);
    m_pMainTree->setObjectName(QStringLiteral("ParticipantTree"));
    m_pSearchTree->setObjectName(QStringLiteral("SearchTree"));
    m_pSpeakersTree->setObjectName(QStringLiteral("SpeakersTree"));
    // RunSearch asks the main tree to search, but the search tree is the one shown while a search
    // is active, so the main tree has to know it.
    m_pMainTree->SetCompanion(m_pSearchTree);
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSearchTree, m_pSpeakersTree}) {
        tree->SetPanelParent(this);
        tree->LoadSkinImages();
    }
    m_pSearchTree->hide();
    m_scrollSkin = CConfigManger::Instance().LoadBitmap(kScrollSkin);
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSearchTree, m_pSpeakersTree})
        SkinWndScroll(tree, &m_scrollSkin);

    m_pChatPage = new QWidget(this);
    m_pChatPage->hide();
    m_pChat = new CDlgChat(m_pChatPage);
    m_pChat->SetNotify([this] { NotifyChat(); });

    OnMessage(CDlgFindCase::WM_FIND_CASE, &CDlgUserList::OnFindCase);
    // Makes the find box ahead of its first use. If the user is quicker, OpenFindBox creates it
    // and the timer's call then finds it there.
    SetTimer(kTimerFindBox, 2000);
    UpdateTexts();
    m_pUsersTab->Select();
    Layout();
}

// Defined here, where CDlgFindCase is a complete type, which m_pFindBox needs to destroy its box.
CDlgUserList::~CDlgUserList() = default;

// Without a host AddUser takes 0 as the own id, which matches no user since id 0 is refused, and
// OnUserFlags skips the host's channel mark.
void CDlgUserList::SetHost(IUserTreeHost *host)
{
    m_pHost = host;
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSearchTree, m_pSpeakersTree})
        tree->SetHost(host);
}

QWidget *CDlgUserList::Tree() const
{
    return m_pMainTree;
}

// ---- Participants -------------------------------------------------------------------------------

void CDlgUserList::AddDepartment(const DepartmentItem &department)
{
    // A department should come before its users: AddUser looks it up once, on the user's arrival,
    // and passes null when it is not there yet.
    m_pMainTree->Model().AddDepartment(department);
    m_pMainTree->Rebuild();
}

bool CDlgUserList::FindDepartment(uint32_t key) const
{
    return m_pMainTree->Model().FindDepartment(key) != nullptr;
}

// Lists a user once; id 0 and an id already listed give false and change nothing. The models are
// filled before Rebuild, and the speakers pane and the title follow.
bool CDlgUserList::AddUser(const ST_USER_ITEM_DEPT &record)
{
    if (record.userId == 0)
        return false;
    // Takes the place in the map and tests for a duplicate in one step; the 0 is replaced below,
    // once the department key is known.
    const auto [listed, added] = m_users.try_emplace(record.userId, 0);
    if (!added)
        return false;
    ParticipantItem user = ParticipantItem::FromRecord(record);
    // The record's sort value comes as the department key.
    user.department = record.sortValue >= 10 ? record.sortValue - 10 : 0;
    // Asked again for each user, as the host may be set or learn its own id after the first users
    // came. The models must have the id before the nodes are added below.
    const uint16_t self = m_pHost ? m_pHost->GetSelfUserId() : 0;
    if (self != m_selfId) {
        m_selfId = self;
        for (CMyTreeCtrl *tree : {m_pMainTree, m_pSearchTree, m_pSpeakersTree})
            tree->Model().SetSelfUser(self);
    }
    listed->second = user.DepartmentKey();
    // His entry's label is his name, as the tree has just read it from the record.
    m_pChat->AddTargetUser(record, user.name);
    CParticipantTree &model = m_pMainTree->Model();
    if (user.speak == 2 || user.HasExtraSpeakerFlag())
        model.AddSpeakerId(user.userId);
    if (user.IsPresent())
        model.AddPresentId(user.userId);
    // The channel map holds what the room marks as shown (SetChannelFlag), not the record's
    // open channels.
    CParticipantTree::Node *department = model.FindDepartment(user.DepartmentKey());
    // The own user gets a node outside the departments and, if his department exists, a second one
    // inside it. Others get a single node, with a null department when theirs is unknown.
    if (user.userId == self) {
        model.AddUser(user, nullptr);
        if (department)
            model.AddUser(user, department);
    } else {
        model.AddUser(user, department);
    }
    m_pMainTree->Rebuild();
    UpdateSpeakers(user);
    UpdateCount();
    return true;
}

// Takes a user out of the map, the chat's targets and the three trees; an id that is not listed is
// ignored, so a repeated leave does no harm.
void CDlgUserList::OnUserLeave(uint16_t userId)
{
    if (!m_users.erase(userId))
        return;
    m_pChat->RemoveTargetUser(userId);
    // A crowd's leavers leave the trees' rows together at the batch's end.
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSpeakersTree, m_pSearchTree}) {
        // Only marks the nodes. Outside a batch they are dropped at once, before the rebuild;
        // inside one EndBatch drops them all together.
        tree->Model().RemoveUserLater(userId);
        if (m_nBatch == 0)
            tree->Model().DropRemovedNodes();
        tree->Rebuild();
    }
    if (m_selected == userId)
        m_selected = 0;
    UpdateCount();
}

void CDlgUserList::UpdateChatRights(uint8_t rights)
{
    m_nChatRights = rights;
    m_pChat->UpdateChatRights();
}

// Refreshes a listed user's data in the three trees from a new record. The department key in
// m_users stays as it is; SetUserData is the call that moves a user.
void CDlgUserList::UpdateUser(const ST_USER_ITEM_DEPT &user)
{
    if (!m_users.count(user.userId))
        return;
    m_pMainTree->Model().Refresh(user);
    m_pSpeakersTree->Model().Refresh(user);
    m_pSearchTree->Model().Refresh(user);
    RebuildTrees();
}

void CDlgUserList::SetUserData(uint16_t userId, uint32_t key)
{
    const auto it = m_users.find(userId);
    if (it == m_users.end())
        return;
    // An unchanged key skips the move. Only the main tree is told, through the model, and the map
    // has to change with it, as GetUserData answers from the map.
    if (it->second != key) {
        it->second = key;
        m_pMainTree->Model().MoveUserToDepartment(userId, key);
    }
    RebuildTrees();
}

// Gives 0 for a user who is not listed, so that case cannot be told from a stored key of 0.
uint32_t CDlgUserList::GetUserData(uint16_t userId) const
{
    const auto it = m_users.find(userId);
    return it == m_users.end() ? 0 : it->second;
}

void CDlgUserList::SetUserCount(int count)
{
    m_nCount = count;
    UpdateCount();
}

// Sets the floor state in all three trees, then moves the user in or out of the speakers pane. The
// test looks at the whole item and not just at the new state, so one who gives up the floor but
// still belongs there for another reason, such as being presenter, stays.
void CDlgUserList::OnUserStateChanged(uint16_t userId, uint8_t state)
{
    CParticipantTree &model = m_pMainTree->Model();
    const ParticipantItem *item = model.FindUserItem(userId);
    if (!item || !m_users.count(userId))
        return;
    // A copy, because item points into the model that SetSpeak is about to change; read
    // afterwards, the old state could already equal the new one and the pane would not follow.
    const ParticipantItem old = *item;
    model.SetSpeak(userId, state);
    m_pSpeakersTree->Model().SetSpeak(userId, state);
    m_pSearchTree->Model().SetSpeak(userId, state);
    if (old.speak != state) {
        ParticipantItem now = old;
        now.speak = state;
        if (now.BelongsToSpeakers())
            UpdateSpeakers(now);
        else
            RemoveFromSpeakers(userId);
    }
    RebuildTrees();
}

uint8_t CDlgUserList::GetUserState(uint16_t userId) const
{
    const ParticipantItem *item = m_pMainTree->Model().FindUserItem(userId);
    return item ? item->speak : 0;
}

// The presenter's counterpart of OnUserStateChanged, with the same copy before the change and the
// same test of the whole item for the speakers pane.
void CDlgUserList::OnLeadingStatus(uint16_t userId, uint8_t state)
{
    CParticipantTree &model = m_pMainTree->Model();
    const ParticipantItem *item = model.FindUserItem(userId);
    if (!item || !m_users.count(userId))
        return;
    const ParticipantItem old = *item;
    model.SetPresenter(userId, state);
    m_pSpeakersTree->Model().SetPresenter(userId, state);
    m_pSearchTree->Model().SetPresenter(userId, state);
    if (old.presenter != state) {
        ParticipantItem now = old;
        now.presenter = state;
        if (now.BelongsToSpeakers())
            UpdateSpeakers(now);
        else
            RemoveFromSpeakers(userId);
    }
    RebuildTrees();
}

uint8_t CDlgUserList::GetPresenterState(uint16_t userId) const
{
    const ParticipantItem *item = m_pMainTree->Model().FindUserItem(userId);
    return item ? item->presenter : 0;
}

void CDlgUserList::UpdateUserRight(uint16_t userId, uint32_t key, uint8_t kind)
{
    if (!m_users.count(userId))
        return;
    m_pMainTree->Model().SetKind(userId, kind);
    m_pSpeakersTree->Model().SetKind(userId, kind);
    m_pSearchTree->Model().SetKind(userId, kind);
    // Key 0 means that only the kind changes and the user keeps his department.
    if (key != 0)
        SetUserData(userId, key);
    RebuildTrees();
}

uint8_t CDlgUserList::GetUserKind(uint16_t userId) const
{
    const ParticipantItem *item = m_pMainTree->Model().FindUserItem(userId);
    return item ? item->kind : 0;
}

// Sets a mark rather than answering a question: the user becomes a screen control partner, which
// IsAssistPartner reads back. UnmarkUser takes the mark off again.
void CDlgUserList::HasUser(uint16_t userId)
{
    m_pMainTree->Model().SetScreenControl(userId, true);
}

void CDlgUserList::UnmarkUser(uint16_t userId)
{
    m_pMainTree->Model().SetScreenControl(userId, false);
}

// Drops the screen control marks only; the tree keeps its users.
void CDlgUserList::ClearTree()
{
    m_pMainTree->Model().ClearScreenControl();
}

bool CDlgUserList::IsAssistPartner(uint16_t userId) const
{
    return m_pMainTree->Model().HasScreenControl(userId);
}

// Adds or refreshes a user in the pane, but never takes one out: for a user who no longer belongs
// there the caller uses RemoveFromSpeakers.
void CDlgUserList::UpdateSpeakers(const ParticipantItem &user)
{
    // A plain participant (no chair kind, no presenter or floor state) stays out of the pane.
    if (!user.BelongsToSpeakers())
        return;
    CParticipantTree &speakers = m_pSpeakersTree->Model();
    // The old nodes go first, so a user already in the pane is not listed twice and is placed anew
    // by his current state.
    speakers.RemoveUserNodes(user.userId);
    speakers.AddSpeaker(user);
    m_pSpeakersTree->Rebuild();
}

void CDlgUserList::RemoveFromSpeakers(uint16_t userId)
{
    m_pSpeakersTree->Model().RemoveUserNodes(userId);
    m_pSpeakersTree->Rebuild();
}

void CDlgUserList::RebuildTrees()
{
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSpeakersTree, m_pSearchTree})
        tree->Rebuild();
}

// Empties the trees and the user map only. ResetSearch goes further and also ends the search and
// clears the speaker, present, channel and received sets.
void CDlgUserList::ClearUsers()
{
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSpeakersTree, m_pSearchTree})
        tree->Model().Clear();
    m_users.clear();
    RebuildTrees();
}

// Does more than end a search: it returns the whole list to its empty state, users, selection and
// the main model's id sets included.
void CDlgUserList::ResetSearch()
{
    m_bSearchActive = false;
    m_strSearch.clear();
    {
        // Without the blocker the clearing would come back through textChanged and SetSearchText
        // into LeaveSearch, in the middle of the reset.
        const QSignalBlocker block(m_pSearchEdit);
        m_pSearchEdit->clear();
    }
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSpeakersTree, m_pSearchTree})
        tree->Model().Clear();
    CParticipantTree &model = m_pMainTree->Model();
    // Walks a copy, since RemoveSpeakerId alters the set being read; the present ids below need
    // the same.
    for (uint16_t id : std::set<uint16_t>(model.Speakers()))
        model.RemoveSpeakerId(id);
    for (uint16_t id : std::set<uint16_t>(model.PresentIds()))
        model.RemovePresentId(id);
    model.ClearChannels();
    model.ClearReceived();
    m_users.clear();
    m_selected = 0;
    RebuildTrees();
    UpdateCount();
    ApplyPageVisibility();
}

void CDlgUserList::SetFloating(uint32_t floating)
{
    m_bFloating = floating != 0;
    m_bDrag = m_bFloating;
    // Qt hides a widget when its window flags change, so the visibility is noted here and restored
    // after the call.
    const bool visible = isVisible();
    setWindowFlags(m_bFloating ? (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
                               : Qt::Widget);
    setVisible(visible);
    update();
}

void CDlgUserList::HideChildPanes()
{
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSpeakersTree, m_pSearchTree})
        tree->HidePanels();
}

// Closes the trees' pop-up panels and tells whether one was open. A panel may not exist yet, hence
// the null test.
bool CDlgUserList::HideOpenPanels()
{
    bool open = false;
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSpeakersTree, m_pSearchTree}) {
        for (CDlgPopSwitch *panel :
             {tree->ContextPanel(), tree->BroadcastPanel(), tree->VideoPanel()}) {
            if (panel && panel->isVisible())
                open = true;
        }
    }
    if (open)
        HideChildPanes();
    return open;
}

void CDlgUserList::SetRedraw(bool on)
{
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSpeakersTree, m_pSearchTree}) {
        tree->setUpdatesEnabled(on);
        // Turning the drawing on again also rebuilds, so the rows show what changed in the
        // meantime.
        if (on)
            tree->Rebuild();
    }
}

// Batches nest: each call adds a level and a hold on the trees and the chat, and needs its own
// EndBatch.
void CDlgUserList::BeginBatch()
{
    ++m_nBatch;
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSpeakersTree, m_pSearchTree})
        tree->HoldRebuild();
    m_pChat->BeginBatch();
}

// Ends one level. With two open, the first call takes the count from 2 to 1 and returns early; the
// second drops the leavers, releases the trees and writes the title if it is due.
void CDlgUserList::EndBatch()
{
    // The batch's leavers leave the trees in one pass, before they rebuild.
    if (m_nBatch <= 1) {
        for (CMyTreeCtrl *tree : {m_pMainTree, m_pSpeakersTree, m_pSearchTree})
            tree->Model().DropRemovedNodes();
    }
    m_pChat->EndBatch();
    for (CMyTreeCtrl *tree : {m_pMainTree, m_pSpeakersTree, m_pSearchTree})
        tree->ReleaseRebuild();
    // An EndBatch without its BeginBatch stops here, so the count cannot fall below zero. The
    // count has to reach 0 before UpdateCount, which would otherwise put the title off again.
    if (m_nBatch == 0 || --m_nBatch > 0)
        return;
    if (std::exchange(m_bCountDue, false))
        UpdateCount();
}

void CDlgUserList::OnUserFlags(uint16_t mediaId, uint8_t flags)
{
    // Ids whose low three bits are all set are ignored: 15 & 7 is 7 and returns, 14 & 7 is 6 and
    // goes on.
    if ((mediaId & 7) == 7)
        return;
    m_pSpeakersTree->Model().SetBroadcast(mediaId, flags != 0);
    m_pMainTree->Model().SetBroadcast(mediaId, flags != 0);
    RebuildTrees();
    if (m_pHost)
        m_pHost->MarkVideoChannel(mediaId, flags != 0);
}

// Appends to the caller's list and does not empty it first.
void CDlgUserList::CollectFlaggedChannels(QList<uint16_t> &out) const
{
    for (uint16_t id : m_pMainTree->Model().FlaggedChannels())
        out.append(id);
}

int CDlgUserList::CountFlaggedChannels() const
{
    return m_pMainTree->Model().CountFlaggedChannels();
}

// Selects a listed user and scrolls the main tree to his row; false means that he is not listed
// and the selection stays. If his node is not among the visible rows, he is selected without
// scrolling.
bool CDlgUserList::SelectUser(uint16_t userId)
{
    if (!m_users.count(userId))
        return false;
    m_selected = userId;
    CParticipantTree::Node *node = m_pMainTree->Model().FindUser(userId);
    const std::vector<CParticipantTree::Node *> rows = m_pMainTree->Model().VisibleNodes();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == node) {
            const int h = Scaled(CMyTreeCtrl::kRowHeight);
            QScrollBar *bar = m_pMainTree->verticalScrollBar();
            const int top = int(i) * h;
            // Scrolls only when the row is not wholly in view, and then puts it at the top. With
            // rows of 30 px, row 12 spans 360 to 390; a bar at 100 over a 200 px viewport shows up
            // to 300, so the bar goes to 360.
            if (top < bar->value() || top + h > bar->value() + m_pMainTree->viewport()->height())
                bar->setValue(top);
            break;
        }
    }
    m_pMainTree->viewport()->update();
    return true;
}

// ---- Pages, search, speakers pane ----------------------------------------------------------

void CDlgUserList::ShowPage(int page)
{
    // The current page and unknown page numbers change nothing, so the sink below hears only of
    // real changes.
    if (page == m_nPage || (page != ChatPage && page != UsersPage))
        return;
    m_nPage = page;
    if (page == ChatPage) {
        m_pChatTab->Select();
        m_pUsersTab->Unselect();
        m_pChatTab->SetNotice(0);
        m_nChatUnread = 0;
    } else {
        m_pUsersTab->Select();
        m_pChatTab->Unselect();
        m_pUsersTab->SetNotice(0);
    }
    // The trees' pop-ups belong to the page being left and would otherwise stay open over the new
    // one.
    HideChildPanes();
    ApplyPageVisibility();
    update();
    if (m_bFloating && m_pageSink)
        m_pageSink(page);
}

// Three cases: chat in view does nothing; chat page chosen but the list hidden counts the line
// without a dot; users page chosen counts it and sets the dot. ShowPage clears both, showEvent the
// count.
void CDlgUserList::NotifyChat()
{
    const bool chatShown = m_nPage == ChatPage || m_pChatTab->IsSelected();
    if (chatShown && isVisible())
        return;
    // A floating list closed on its chat page still counts the line for the bars' badge.
    ++m_nChatUnread;
    if (chatShown)
        return;
    // The tab's dot is drawn once, not again for each line of a crowd.
    m_pChatTab->SetNotice(1);
}

void CDlgUserList::showEvent(QShowEvent *event)
{
    CRoomPanel::showEvent(event);
    if (m_nPage == ChatPage)
        m_nChatUnread = 0;
}

// The mirror of the chat's dot: set only while the chat page is in front, and cleared by ShowPage.
void CDlgUserList::NotifyUsers()
{
    if (m_nPage != ChatPage || m_pUsersTab->IsSelected())
        return;
    m_pUsersTab->SetNotice(1);
    m_pUsersTab->update();
}

// Reached from the edit's textChanged and open to direct calls. Text does not search at once but
// starts a timer, and RunSearch then uses the latest text; empty text ends the search immediately.
void CDlgUserList::SetSearchText(const QString &text)
{
    if (m_pFindBox)
        m_pFindBox->ShowWindow(SW_HIDE);
    // True only for a direct call, as the edit already holds typed text. The blocker keeps setText
    // from calling this method a second time.
    if (m_pSearchEdit->text() != text) {
        const QSignalBlocker block(m_pSearchEdit);
        m_pSearchEdit->setText(text);
    }
    if (text.isEmpty()) {
        KillTimer(kTimerSearch);
        LeaveSearch();
        return;
    }
    m_strSearch = text;
    SetTimer(kTimerSearch, kSearchDelayMs);
}

void CDlgUserList::RunSearch()
{
    QV_LOG_DEBUG("CDlgUserList::OnTimerSouTreeUser 1");
    m_bSearchActive = true;
    // The checked button now stands for ending the search; LeaveSearch unchecks it.
    m_pSearchClear->setChecked(true);
    m_pMainTree->FindUserByName(m_strSearch);
    ApplyPageVisibility();
    QV_LOG_DEBUG("CDlgUserList::OnTimerSouTreeUser 2");
}

void CDlgUserList::LeaveSearch()
{
    m_bSearchActive = false;
    m_pSearchClear->setChecked(false);
    // A search still waiting on the timer would otherwise start after the user has left it.
    KillTimer(kTimerSearch);
    if (!m_pSearchEdit->text().isEmpty()) {
        const QSignalBlocker block(m_pSearchEdit);
        m_pSearchEdit->clear();
    }
    m_pSearchTree->Model().Clear();
    m_pSearchTree->Rebuild();
    ApplyPageVisibility();
    update();
}

void CDlgUserList::ToggleSearchRow()
{
    m_bSearchRowShown = !m_bSearchRowShown;
    // Closing the row ends the search too, or the list would stay filtered with no edit in sight
    // to clear it.
    if (!m_bSearchRowShown)
        LeaveSearch();
    // Has to come before the focus: Layout ends in ApplyPageVisibility, which shows the edit, and
    // the test below is false until then. On the chat page the edit stays hidden and gets no
    // focus.
    Layout();
    update();
    // The user opened the row to type: the edit takes the keys.
    if (m_bSearchRowShown && m_pSearchEdit->isVisible())
        m_pSearchEdit->setFocus(Qt::OtherFocusReason);
}

void CDlgUserList::ToggleSpeakersPane()
{
    m_bSpeakersShown = !m_bSpeakersShown;
    m_pSpeakersToggle->SetCheck(m_bSpeakersShown ? 0 : 1);
    // The tip names what the next click will do, not the present state.
    m_pSpeakersToggle->SetTipText(GetLangString(m_bSpeakersShown ? kTextHideSpeakers
                                                                  : kTextShowSpeakers));
    Layout();
    update();
}

// Does nothing once the box exists, so both the timer and OpenFindBox can call it in either order.
void CDlgUserList::CreateFindBox()
{
    if (m_pFindBox)
        return;
    m_pFindBox = std::make_unique<CDlgFindCase>(this);
    m_pFindBox->SetBackgroundImage(CDlgFindCase::kBackgroundImage, false);
    m_pFindBox->Create();
    m_pFindBox->ShowWindow(SW_HIDE);
    m_pFindBox->SetOwnerWindow(this);
}

void CDlgUserList::OpenFindBox()
{
    CreateFindBox();
    const QRect button = m_pSearchClear->geometry();
    // QRect's right() and bottom() are the last pixels inside, hence the + 1. The box hangs below
    // the button with their right edges in line: at scale 1, a button at x 200, 23 wide, ends at
    // 223, and the box runs from 107 to 223.
    const QPoint bottomRight = mapToGlobal(QPoint(button.right() + 1, button.bottom() + 1));
    m_pFindBox->setGeometry(bottomRight.x() - Scaled(116), bottomRight.y(), Scaled(116),
                            Scaled(133));
    m_pFindBox->ShowWindow(SW_SHOW);
    m_pFindBox->raise();
    m_pFindBox->Redraw(TRUE);
}

LRESULT CDlgUserList::OnFindCase(WPARAM wParam, LPARAM)
{
    const unsigned text = wParam == 1 ? kTextPresetPresenters
                          : wParam == 2 ? kTextPresetChairs
                          : wParam == 3 ? kTextPresetSpeakers
                                        : 0;
    // The signal is left on here on purpose of the search: textChanged leads to SetSearchText,
    // which hides the box and starts the timer. Other values of wParam leave the edit alone.
    if (text)
        m_pSearchEdit->setText(GetLangString(text));
    return 1;
}

void CDlgUserList::OnTimer(UINT_PTR id)
{
    // Both timers are to run once, so the timer is stopped before its work.
    KillTimer(id);
    if (id == kTimerSearch)
        RunSearch();
    else if (id == kTimerFindBox)
        CreateFindBox();
}

// ---- Texts, layout, painting ---------------------------------------------------------------

QString CDlgUserList::TitleText() const
{
    return QStringLiteral("%1(%2)").arg(GetLangString(kTextTitle)).arg(ShownCount());
}

void CDlgUserList::UpdateCount()
{
    // A batch would rewrite the title for each user; the flag has EndBatch do it once.
    if (m_nBatch > 0) {
        m_bCountDue = true;
        return;
    }
    TitleLabel()->SetWindowText(TitleText());
}

void CDlgUserList::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    // Lets a call pass that comes before the constructor has made the children.
    if (!m_pUsersTab)
        return;
    m_pUsersTab->SetText(GetLangString(kTextUsersTab));
    m_pChatTab->SetText(GetLangString(kTextChatTab));
    m_pChat->InitTargetList();
    m_pSpeakersLabel->SetText(GetLangString(kTextSpeakers));
    m_pSearchEdit->setPlaceholderText(GetLangString(kTextSearch));
    m_pSearchToggle->SetTipText(GetLangString(kTextSearch));
    m_pSpeakersToggle->SetTipText(GetLangString(m_bSpeakersShown ? kTextHideSpeakers
                                                                  : kTextShowSpeakers));
    if (m_pFindBox)
        m_pFindBox->UpdateTexts();
    UpdateCount();
    RebuildTrees();
}

// The y where the participants' title row starts, used by Layout and PaintBackground alike so that
// widgets and lines agree. At scale 1 it is 226 - 4 = 222 with the speakers pane and 41 + 31 = 72
// without; at 1.5 it is 339 - 6 = 333 and 61 + 43 = 104.
int CDlgUserList::HeaderEnd() const
{
    const double s = g_fExchangePW;
    return m_bSpeakersShown ? S(226) - S(4) : S(41) + int((35 - 4 * s) * s);
}

void CDlgUserList::Layout()
{
    if (!m_pMainTree)
        return;
    const double s = g_fExchangePW;
    const int w = width() - 1;
    const int h = height() - 1;
    // Each tab is centred in its half of the width less the margins. At scale 1 and w = 301, m is
    // 144 and p is (144 - 61) / 2 = 41, so the chat tab starts at 6 + 41 = 47 and the users tab at
    // 301 - 5 - 41 - 61 = 194.
    const int m = int((w - 8 * 0.8 * s - 7 * 0.8 * s) / 2);
    const int p = (m - S(61)) / 2;
    m_pChatTab->setGeometry(S(8 * 0.8) + p, 0, S(61), S(36));
    m_pUsersTab->setGeometry(w - S(7 * 0.8) - p - S(61), 0, S(61), S(36));
    m_pChatPage->setGeometry(1, S(36) + S(3 * 0.8), std::max(1, w - 1), std::max(1, h - S(38)));
    m_pChat->setGeometry(m_pChatPage->rect());

    m_pSpeakersToggle->setGeometry(2, S(41) + S(6) - S(4) + 1, S(22), S(22));
    // Right of the toggle, which covers the label's own left edge.
    m_pSpeakersLabel->setGeometry(S(28), S(41) - S(4) + S(9), S(100), S(20));
    // The same sum as HeaderEnd without the pane. At scale 1 the tree runs from 72 to 216 and ends
    // 6 px above the title row at 222.
    const int speakersTop = S(41) + int((35 - 4 * s) * s);
    SkinWndScrollMove(m_pSpeakersTree, S(25 * 0.8), speakersTop, std::max(1, w - S(25 * 0.8)),
                      144);

    const int header = HeaderEnd();
    TitleLabel()->setGeometry(S(15 * 0.8), header, S(150), S(35));
    m_pSearchToggle->setGeometry(w - S(23 * 0.8) - S(16) - S(10), header + S(10), S(16), S(17));
    const int row = header + S(35);
    const int editLeft = S(32 * 0.8) - S(10);
    const int clearLeft = w - S(27 * 0.8) - S(23);
    m_pSearchEdit->setGeometry(editLeft, row + S(10), std::max(1, clearLeft - editLeft), S(18));
    m_pSearchClear->setGeometry(clearLeft, row + S(6), S(23), S(23));
    // The trees start below the title row, and 30 units lower when the search row is open: at
    // scale 1 without the speakers pane that is 107 or 137.
    const int treesTop = header + (m_bSearchRowShown ? S(65) : S(35));
    const QRect trees(S(25 * 0.8), treesTop, w - S(25 * 0.8), h - treesTop);
    // A very small panel leaves no room here, and the height can even be negative; the trees then
    // keep their last place.
    if (trees.width() >= 1 && trees.height() >= 1) {
        for (CMyTreeCtrl *tree : {m_pMainTree, m_pSearchTree})
            SkinWndScrollMove(tree, trees.x(), trees.y(), trees.width(), trees.height());
    }
    ApplyPageVisibility();
}

// The one place that decides what is visible, so a change of page, search, search row or pane has
// to end here. The main and the search tree share one rectangle and are never shown together.
void CDlgUserList::ApplyPageVisibility()
{
    if (!m_pMainTree)
        return;
    const bool users = m_nPage == UsersPage;
    m_pChatPage->setVisible(!users);
    // The trees carry skinned scroll bars, so they are shown through this call and placed through
    // SkinWndScrollMove, not with the plain widget calls.
    SkinWndScrollShow(m_pMainTree, users && !m_bSearchActive);
    SkinWndScrollShow(m_pSearchTree, users && m_bSearchActive);
    SkinWndScrollShow(m_pSpeakersTree, users && m_bSpeakersShown);
    for (QWidget *widget : {static_cast<QWidget *>(m_pSearchEdit),
                            static_cast<QWidget *>(m_pSearchClear)})
        widget->setVisible(users && m_bSearchRowShown);
    for (QWidget *widget : {static_cast<QWidget *>(TitleLabel()),
                            static_cast<QWidget *>(m_pSearchToggle),
                            static_cast<QWidget *>(m_pSpeakersToggle),
                            static_cast<QWidget *>(m_pSpeakersLabel)})
        widget->setVisible(users);
}

void CDlgUserList::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    Layout();
}

// Draws the bands and lines behind the children from the same heights as Layout. Code that toggles
// the pane or the search therefore calls update() as well.
void CDlgUserList::PaintBackground(QPainter &painter)
{
    painter.fillRect(rect(), kClientColor);
    if (m_nPage == UsersPage) {
        const int header = HeaderEnd();
        const QRect tabs(0, 0, width(), S(36));
        painter.fillRect(tabs, kBandColor);
        painter.fillRect(QRect(0, S(36), width(), header + S(35) - S(36)), kBandColor);
        painter.setPen(kLineColor);
        painter.drawLine(0, S(36), width(), S(36));
        if (m_bSpeakersShown) {
            painter.drawLine(0, S(71), width(), S(71));
            painter.drawLine(0, header, width(), header);
        }
        painter.drawLine(0, header + S(35), width(), header + S(35));
    } else {
        painter.fillRect(QRect(0, 0, width(), S(36)), kBandColor);
    }
    if (m_bFloating) {
        painter.setPen(kLineColor);
        // A one-pixel pen draws the right and bottom edges just outside the rectangle given, so it
        // is made one smaller to keep the frame inside the panel.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CDlgUserList::mousePressEvent(QMouseEvent *event)
{
    // The speakers heading toggles the pane too.
    const QRect heading(QPoint(112, 40), QPoint(204, 70));
    // Only a left press on the users page toggles the pane, as the chat page has no speakers
    // heading; other presses go to the base class.
    if (event->button() == Qt::LeftButton && m_nPage == UsersPage &&
        heading.contains(event->position().toPoint())) {
        ToggleSpeakersPane();
        return;
    }
    CRoomPanel::mousePressEvent(event);
}
