/*
 * Shows the call-out dialog and keeps its two list boxes in step with CallOutModel. User actions
 * change the model first, then FillMemberRows and FillCallRows rebuild the boxes from its rows;
 * row 0 of each box is a header, so box row n is model row n - 1. Everything outside the dialog is
 * reached through the optional callbacks in m_sources. The web mode flag selects layout, texts,
 * limits and ending: web mode creates a conference and only hides on close, while the other mode
 * invites into an existing one and ends the dialog.
 */
#include "login/DlgConfCallOut.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "login/CallOutTexts.h"
#include "login/FrontDialogKit.h"
#include "platform/CenterWindow.h"
#include "ui/DlgUserlistMsg.h"
#include "ui/EditXP.h"
#include "ui/IconListBox.h"
#include "ui/QvPngButton.h"
#include "ui/RoundStaticEdit.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QComboBox>
#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr int kRowHeight = 24;

} // namespace

CDlgConfCallOut::CDlgConfCallOut(QWidget *parent) : CDlgCommon(kTemplateId, parent)
{
    m_nKeySwallow = 1;
    OnMessage(WM_REFRESH_LIST, &CDlgConfCallOut::OnListNotice);
    OnMessage(WM_SEARCH_ENTER, [this](const Message &) {
        OnSearch();
        return LRESULT(0);
    });
    // Any edit of the search text brings back the unfiltered list; the filter is applied only by
    // the enter message.
    OnMessage(WM_SEARCH_CHANGED, [this](const Message &) {
        m_model.FillLeft();
        FillMemberRows();
        return LRESULT(0);
    });
}

CDlgConfCallOut::~CDlgConfCallOut() = default;

// Has to be called before the dialog is initialised in web mode: the last text is copied into the
// create button there, while the two headers are read again at each refill.
void CDlgConfCallOut::SetConfTexts(const QString &t1, const QString &t2, const QString &t3,
                                   const QString &t4)
{
    m_webTexts = {t1, t2, t3, t4};
}

QString CDlgConfCallOut::LeftHeader() const
{
    return m_bWebMode ? m_webTexts[1] : GetLangString(CallOutTexts::LeftHeader);
}

QString CDlgConfCallOut::RightHeader() const
{
    return m_bWebMode ? m_webTexts[2] : GetLangString(CallOutTexts::RightHeader);
}

// The web mode flag must be settled before this runs, because size, button captions and visibility
// are fixed here.
void CDlgConfCallOut::OnInitDialog()
{
    using namespace FrontDialogKit;
    if (m_bWebMode) {
        setFixedSize(Scaled(708), Scaled(490));
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    } else {
        setFixedSize(Scaled(542), Scaled(494));
    }
    setWindowTitle(GetLangString(CallOutTexts::Title));
    const int w = width();
    const int listTop = Scaled(104);
    const int listHeight = height() - listTop - Scaled(64);
    // Leaves 20 at each side and 60 between the lists. At scale 1 and width 542 each list is (542
    // - 40 - 60) / 2 = 221 wide, the right one starts at 301, and the 40 wide arrow buttons sit at
    // 251 in the gap.
    const int listWidth = (w - Scaled(40) - Scaled(60)) / 2;
    const int rightX = w - Scaled(20) - listWidth;

    m_pTitle = AddCaption(this, GetLangString(CallOutTexts::Title));
    AddCloseBox(this, [this] { OnClose(); });
    m_pParticipants = AddText(this, GetLangString(CallOutTexts::Participants),
                              QRect(Scaled(20), Scaled(40), listWidth, Scaled(24)));

    m_pSearch = new CRoundStaticEdit(this, IdSearch);
    m_pSearch->setGeometry(Scaled(20), Scaled(68), listWidth, Scaled(28));
    m_pSearch->Edit()->SetCueText(GetLangString(CallOutTexts::SearchCue));

    auto makeList = [&](int id, int x) {
        auto *list = new CIconListBox(this, id);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->SetItemHeight(Scaled(kRowHeight));
        list->SetShowStatusIcon(false);
        list->setGeometry(x, listTop, listWidth, listHeight);
        return list;
    };
    m_pMemberList = makeList(IdMemberList, Scaled(20));
    m_pCallList = makeList(IdCallList, rightX);

    const int midX = Scaled(20) + listWidth + (rightX - Scaled(20) - listWidth - Scaled(40)) / 2;
    const int midY = listTop + listHeight / 2;
    m_pMoveRight = AddButton(this, IdMoveRight, QStringLiteral(">"), false,
                             QRect(midX, midY - Scaled(40), Scaled(40), Scaled(30)),
                             [this] { OnMoveRight(); });
    m_pMoveLeft = AddButton(this, IdMoveLeft, QStringLiteral("<"), false,
                            QRect(midX, midY + Scaled(10), Scaled(40), Scaled(30)),
                            [this] { OnMoveLeft(); });

    const int buttonY = height() - Scaled(48);
    const QString back = m_bWebMode
        ? QStringLiteral("< ") + GetLangString(CallOutTexts::Back)
        : QStringLiteral("<");
    m_pBack = AddButton(this, IdBack, back, false,
                        QRect(Scaled(20), buttonY, Scaled(m_bWebMode ? 90 : 40), Scaled(32)),
                        [this] { OnBack(); });
    m_pBack->setVisible(m_bWebMode != 0);
    m_pClose = AddButton(this, IdClose, GetLangString(CallOutTexts::Close), false,
                         QRect(w - Scaled(120), buttonY, Scaled(100), Scaled(32)),
                         [this] { OnClose(); });
    m_pClose->SetTextColors(0x888888, 0x888888, 0x888888, 0xAAAAAA);
    m_pCallOut = AddButton(this, IdCallOut, GetLangString(CallOutTexts::CallOut), true,
                           QRect(w - Scaled(232), buttonY, Scaled(100), Scaled(32)),
                           [this] { OnCallOut(); });
    m_pCreate = AddButton(this, IdCreate, m_webTexts[3], true,
                          QRect(w - Scaled(232), buttonY, Scaled(100), Scaled(32)),
                          [this] { OnCreateInstantConf(); });
    // Web mode creates a conference for the people picked; the room calls them in.
    m_pCallOut->setVisible(m_bWebMode == 0);
    // Both buttons share one rectangle, so exactly one of them may be visible.
    m_pCreate->setVisible(m_bWebMode != 0);
    m_pCreate->EnableWindow(false);

    m_pCombo = new QComboBox(this);
    m_pCombo->hide();

    // Given the dialog's parent and not the dialog, since the tip is shown just before the dialog
    // closes.
    m_pTip = std::make_unique<CDlgUserlistMsg>(parentWidget());
    // ShowDlg calls InitDialog in turn, so InitDialog has to let a repeated call pass. In web mode
    // the owner calls ShowDlg.
    if (!m_bWebMode)
        ShowDlg();
}

void CDlgConfCallOut::ShowDlg()
{
    InitDialog();
    SetHeader(m_pCallList, RightHeader());
    // Drops only the rows; the chosen users themselves go back through ReturnChosen when the
    // dialog closes.
    m_model.ClearRight();
    if (!m_bWebMode) {
        m_pCallOut->SetWindowText(GetLangString(CallOutTexts::CallOut));
        m_pCallOut->EnableWindow(false);
    }
    // The room's users and the address book are read once and then kept. Later departures arrive
    // through RemoveUser and RemoveConfMember, and Release sets the flag again in web mode.
    if (m_bFirstShowing) {
        m_bFirstShowing = 0;
        const std::vector<ImUserInfoPtr> present =
            m_sources.presentUsers ? m_sources.presentUsers() : std::vector<ImUserInfoPtr>{};
        QV_LOG_INFO("CDlgConfCallOut::InitInConfMember g_pdlgMain->m_vecUserList.size()=%d",
                    int(present.size()));
        m_model.InitInConf(present);
        const std::vector<CallOutModel::Contact> book =
            m_sources.addressBook ? m_sources.addressBook()
                                  : std::vector<CallOutModel::Contact>{};
        m_model.InitAllUsers(book);
        QV_LOG_INFO("CDlgConfCallOut::UpdateListConfUser userCount=%d", int(book.size()));
    }
    // Each step reads the result of the one before: offered users, then left rows, then the box.
    // The fill uses no filter, even if the search field still holds text.
    m_model.RebuildMembers();
    m_model.FillLeft();
    FillMemberRows();
    QV_LOG_INFO("in conf mem num=%d", int(m_model.LeftRows().size()));
    if (m_bWebMode) {
        show();
        return;
    }
    CenterWindow(*this);
}

// Clearing also removes the header, so it is added back at once to keep the offset of one between
// box and model rows.
void CDlgConfCallOut::SetHeader(CIconListBox *list, const QString &text)
{
    list->clear();
    list->AddString(text);
}

void CDlgConfCallOut::FillMemberRows()
{
    // Lets the search messages arrive before the controls are made.
    if (!m_pMemberList)
        return;
    SetHeader(m_pMemberList, LeftHeader());
    for (const ImUserInfoPtr &user : m_model.LeftRows())
        m_pMemberList->AddString(CallOutModel::NameOf(*user));
    m_pMemberList->update();
}

void CDlgConfCallOut::FillCallRows()
{
    SetHeader(m_pCallList, RightHeader());
    for (const ImUserInfoPtr &user : m_model.RightRows())
        m_pCallList->AddString(CallOutModel::NameOf(*user));
}

// Returns model indexes in ascending order, the order MoveRight expects. Box rows 1 and 3 give {0,
// 2}; a selected header is skipped.
std::vector<int> CDlgConfCallOut::SelectedRows(CIconListBox *list) const
{
    std::vector<int> rows;
    for (int row = 1; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            rows.push_back(row - 1);
    }
    return rows;
}

void CDlgConfCallOut::SelectOnly(CIconListBox *list, int row)
{
    list->clearSelection();
    // The header or a row out of range leaves nothing selected, so a move that follows has no rows
    // to work on.
    if (row > 0 && row < list->count())
        list->item(row)->setSelected(true);
}

bool CDlgConfCallOut::NineRowLimit() const
{
    return m_bWebMode || (m_sources.confKind && m_sources.confKind() == 3);
}

// Without a memberCount callback the count stays empty, and only the nine-row rule can limit the
// move.
CallOutModel::MoveLimits CDlgConfCallOut::Limits() const
{
    CallOutModel::MoveLimits limits;
    limits.nineRows = NineRowLimit();
    if (m_sources.memberCount)
        limits.memberCount = m_sources.memberCount();
    return limits;
}

void CDlgConfCallOut::EnableSendButtons(bool enable)
{
    m_pCallOut->EnableWindow(enable);
    m_pCreate->EnableWindow(enable);
}

void CDlgConfCallOut::OnMoveRight()
{
    const std::vector<int> rows = SelectedRows(m_pMemberList);
    if (rows.empty())
        return;
    // The model may move fewer rows than were selected, so both boxes are rebuilt from it and not
    // from the selection.
    m_model.MoveRight(rows, Limits());
    FillMemberRows();
    FillCallRows();
    EnableSendButtons(true);
}

void CDlgConfCallOut::OnMoveLeft()
{
    const std::vector<int> rows = SelectedRows(m_pCallList);
    m_model.MoveLeft(rows);
    FillMemberRows();
    FillCallRows();
    // Nobody is left to call, so sending is blocked until the next move to the right.
    if (m_model.RightRows().empty())
        EnableSendButtons(false);
}

// Both parameters carry pointers, so the notice has to stay alive until this returns. A null
// notice or one from another list is ignored.
LRESULT CDlgConfCallOut::OnListNotice(WPARAM wParam, LPARAM lParam)
{
    auto *list = reinterpret_cast<CIconListBox *>(wParam);
    const auto *notice = reinterpret_cast<const IconListNotice *>(lParam);
    if (!notice || (list != m_pMemberList && list != m_pCallList))
        return 0;
    CIconListBox *other = list == m_pMemberList ? m_pCallList : m_pMemberList;
    const int row = int(notice->value);
    switch (notice->code) {
    case CIconListBox::kNoticePress:
        // Pressing in one list clears the other, so a selection exists on one side at a time.
        if (!other->selectedItems().isEmpty())
            other->clearSelection();
        break;
    case CIconListBox::kNoticeRowClick:
        // The right count includes its header. With six people there it is 7, so two selected rows
        // make 9 and pass, while a third makes 10: the clicked row is deselected and the limit
        // message shown.
        if (m_bWebMode && list == m_pMemberList
            && !CallOutModel::WithinWebLimit(m_pCallList->count(),
                                             int(SelectedRows(m_pMemberList).size()))) {
            if (row > 0 && row < list->count())
                list->item(row)->setSelected(false);
            ShowMessage(GetLangString(CallOutTexts::Limit));
        }
        break;
    case CIconListBox::kNoticeDoubleClick:
        if (list == m_pCallList) {
            // A single selected row is moved as it is. With none or several selected, the
            // selection is first narrowed to the row that was double-clicked.
            if (SelectedRows(list).size() != 1)
                SelectOnly(list, row);
            OnMoveLeft();
        } else {
            // Nine rows are the header and eight people, so a full list ends the double click
            // before the selection is touched.
            if (NineRowLimit() && m_pCallList->count() >= CallOutModel::kMaxRightRows)
                break;
            const std::optional<int> members =
                m_sources.memberCount ? m_sources.memberCount() : std::nullopt;
            // The member count stops the double click at nine in either mode; an empty count sets
            // no bound.
            if (members && *members >= CallOutModel::kMaxRightRows)
                break;
            if (SelectedRows(list).size() != 1)
                SelectOnly(list, row);
            OnMoveRight();
        }
        break;
    default:
        break;
    }
    return 0;
}

void CDlgConfCallOut::OnSearch()
{
    m_model.FillLeft(m_pSearch ? m_pSearch->GetWindowText() : QString());
    FillMemberRows();
}

void CDlgConfCallOut::OnCallOut()
{
    // Disabled first, so a second click cannot send the same invitations again.
    m_pCallOut->EnableWindow(false);
    const uint32_t confId = m_sources.confId ? m_sources.confId() : 0;
    // 200 chosen users go out as 99, 99 and 2. Exactly 99 give a full batch and an empty one, so
    // the invite callback must accept an empty list.
    for (const std::vector<uint32_t> &batch : m_model.InviteBatches()) {
        if (m_sources.invite)
            m_sources.invite(confId, batch);
    }
    // Must follow the loop above, since it empties the chosen users that the batches are made
    // from.
    m_model.ReturnChosen();
    m_model.FillLeft(m_pSearch ? m_pSearch->GetWindowText() : QString());
    FillMemberRows();
    FillCallRows();
    ShowSentTip();
    OnClose();
}

void CDlgConfCallOut::ShowSentTip()
{
    const QString text = GetLangString(CallOutTexts::Sent);
    m_pTip->SetText(text);
    QWidget *room = parentWidget() ? parentWidget() : this;
    const QSize size = QFontMetrics(font()).size(0, text);
    const QRect area = room->geometry();
    // Centred across the room window, with the tip's top edge at mid-height.
    m_pTip->MoveWindow(area.center().x() - size.width() / 2, area.center().y(), size.width(),
                       size.height() + Scaled(20));
    m_pTip->ShowTip(1);
}

// Picked users always go back to the left list, so the next showing starts with nobody chosen.
// After OnCallOut this finds nothing more to return.
void CDlgConfCallOut::OnClose()
{
    m_model.ReturnChosen();
    m_model.FillLeft(m_pSearch ? m_pSearch->GetWindowText() : QString());
    FillMemberRows();
    // FillCallRows does not test its list, unlike FillMemberRows, so the test is made here.
    if (m_pCallList)
        FillCallRows();
    // Web mode keeps the window and its data for the next ShowDlg.
    if (m_bWebMode)
        hide();
    else
        EndDialog(IDCANCEL);
}

void CDlgConfCallOut::OnBack()
{
    if (m_pSearch)
        m_pSearch->SetWindowText(QString());
    if (HWND parent = NotifyParentHwnd(this))
        ::PostMessage(parent, WM_USER + 2, 0, 0);
}

// Runs in a fixed order: create the conference, assign its users, open it, then invite. A failure
// in either of the first two shows a message and stops the rest.
void CDlgConfCallOut::OnCreateInstantConf()
{
    const QString own = m_sources.ownUserName ? m_sources.ownUserName() : QString();
    const QByteArray name =
        CTextConvert::ToMultiByte(own + GetLangString(CallOutTexts::InstantConf));
    uint32_t confId = 0;
    // A missing callback gives -1 and so ends in the general refusal text. A result of 0 with no
    // conference id is treated as a refusal too.
    const int result = m_sources.createConf ? m_sources.createConf(&confId, name) : -1;
    // Any refusal is told; nothing is assigned, entered or sent after one.
    if (result != 0 || confId == 0) {
        ShowMessage(GetLangString(result == 27   ? CallOutTexts::CreateFailed1
                                  : result == 31 ? CallOutTexts::CreateFailed2
                                                 : CallOutTexts::CreateFailedOther));
        return;
    }
    std::vector<uint32_t> chosen;
    for (const auto &[id, user] : m_model.Chosen())
        chosen.push_back(id);
    std::vector<uint32_t> members;
    // The user's own id is assigned along with the others but is not in the chosen list, so he is
    // not invited to his own conference.
    members.push_back(m_sources.ownUserId ? m_sources.ownUserId() : 0);
    members.insert(members.end(), chosen.begin(), chosen.end());
    if (!m_sources.assignUsers || m_sources.assignUsers(confId, members) != 0) {
        ShowMessage(GetLangString(CallOutTexts::AssignFailed));
        return;
    }
    if (m_sources.openConference)
        m_sources.openConference(confId, 3);
    // Sent as one list without batches: the nine-row limit of web mode leaves at most eight people
    // chosen.
    if (m_sources.invite)
        m_sources.invite(confId, chosen);
}

void CDlgConfCallOut::ShowMessage(const QString &text)
{
    // Without a message callback the text is dropped silently.
    if (m_sources.message)
        m_sources.message(GetLangString(1), text);
}

// The model is updated even before the dialog has controls; the left box is refilled only once it
// exists.
void CDlgConfCallOut::RemoveUser(uint32_t userId)
{
    m_model.RemoveUser(userId);
    if (m_pMemberList)
        FillMemberRows();
}

void CDlgConfCallOut::RemoveConfMember(uint32_t userId)
{
    m_model.RemoveConfMember(userId);
    if (m_pMemberList)
        FillMemberRows();
}

// Closes the dialog whatever state it is in. In web mode it also forgets all users, so the next
// ShowDlg reads the room and the address book afresh.
void CDlgConfCallOut::Release()
{
    if (isVisible())
        EndDialog(IDCANCEL);
    hide();
    if (m_bWebMode) {
        m_bFirstShowing = 1;
        m_model.Reset();
        // The lists exist only after initialisation. Their headers are cleared as well and come
        // back with the next ShowDlg.
        if (m_pMemberList) {
            m_pMemberList->clear();
            m_pCallList->clear();
        }
    }
}
