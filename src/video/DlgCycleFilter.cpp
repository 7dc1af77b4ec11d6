/*
 * Lets the user choose which video channels take part in the rotation. ShowDlg rebuilds the tree
 * from the current participants and the rotation's eligible ids, and nothing reaches the rotation
 * until OnOK writes all rows back. The select-all flag is kept in step from three sides: the
 * initial entries, the button and the tree's notice. OnOK derives the filter setting from it.
 */
#include "video/DlgCycleFilter.h"

#include "video/VideoCycle.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "interfaces/RecordText.h"
#include "platform/CenterWindow.h"
#include "ui/QvPngButton.h"
#include "ui/SelectUserTree.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

constexpr unsigned kTextTitle = 6742;
constexpr unsigned kTextSelectAll = 6745;
constexpr unsigned kTextHint = 6754;
constexpr unsigned kTextOk = 4;
constexpr unsigned kTextCancel = 7;
constexpr int kRowHeight = 28;
// The select-all button's faces: unchecked and checked boxes.
constexpr unsigned kImageUnchecked = 158;
constexpr unsigned kImageChecked = 192;

} // namespace

// Gives one entry for each channel bit that is set. User id 100 with 3 channels and bits 101
// yields 100 as "name" and 102 as "name-3"; the channel left out does not shift the numbers of
// those after it. Without an eligible function every entry is unchecked.
std::vector<CDlgCycleFilter::Entry> CDlgCycleFilter::BuildEntries(
    const std::vector<ST_USER_ITEM_DEPT> &users, const std::function<bool(uint16_t)> &eligible)
{
    std::vector<Entry> entries;
    for (const ST_USER_ITEM_DEPT &user : users) {
        const QString name = RecordText::Wide(user.name);
        // At most 8 channels are looked at, whatever count the record carries.
        const int count = std::min<int>(user.channelCount, 8);
        for (int c = 0; c < count; ++c) {
            if ((user.channels & (1u << c)) == 0)
                continue;
            const uint16_t id = uint16_t(user.userId + c);
            entries.push_back({id, eligible && eligible(id),
                               c == 0 ? name : QStringLiteral("%1-%2").arg(name).arg(c + 1)});
        }
    }
    return entries;
}

// Builds the controls once; the texts, rows and positions are set on each ShowDlg. The rotation is
// kept as a plain pointer, so it must live as long as the dialog uses it.
CDlgCycleFilter::CDlgCycleFilter(UsersFn users, CVideoCycle *rotation)
    : CDlgCommon(kTemplateId, nullptr),
      m_users(std::move(users)),
      m_pRotation(rotation),
      m_pTitle(new CTransparentStatic(this)),
      m_pHint(new CTransparentStatic(this)),
      m_pTree(new CSelectUserTree(this, IdTree)),
      m_pSelectAll(new CQvPngButton(this, IdSelectAll)),
      m_pOk(new CQvPngButton(this, IdOk)),
      m_pCancel(new CQvPngButton(this, IdCancel)),
      m_pClose(new CQvPngButton(this, IdClose))
{
    m_nKeySwallow = 1;
    for (CTransparentStatic *label : {m_pTitle, m_pHint}) {
        label->SetAlignLeft();
        label->m_nVAlign = 1;
    }
    m_pTitle->SetTextColor(RGB(255, 255, 255));
    m_pHint->SetTextColor(RGB(0, 0, 0));
    // The check box face at the left, the caption after it.
    CConfigManger &config = CConfigManger::Instance();
    const QImage *unchecked = config.LoadPNGForDpi(kImageUnchecked);
    const QImage *checked = config.LoadPNGForDpi(kImageChecked);
    m_pSelectAll->SetImages(unchecked, unchecked, unchecked, nullptr, checked, checked, checked);
    // Centres the 24 unit box in the 28 unit height that ShowDlg gives the button, 2 units from
    // the top. The text offset of 28 below leaves a gap of 4 after the box, so these sizes belong
    // together.
    m_pSelectAll->SetImageRect(QRect(0, (Scaled(28) - Scaled(24)) / 2, Scaled(24), Scaled(24)));
    m_pSelectAll->SetTextColors(0x333333, 0x333333, 0x333333, 0xAAAAAA);
    m_pSelectAll->m_bCenterText = false;
    m_pSelectAll->SetTextOffset(Scaled(28), 0);
    m_pSelectAll->SetExpandOnMove(false);
    m_pOk->SetDialogFace(CQvPngButton::FacePrimary);
    m_pCancel->SetDialogFace(CQvPngButton::FaceSecondary);
    m_pClose->SetDialogFace(CQvPngButton::FaceClose);
    m_pTree->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }")
                               .arg(Scaled(kRowHeight)));
    // The tree reports its overall state in wParam, non-zero when all rows are checked.
    OnMessage(CSelectUserTree::WM_USER_CHECKED, [this](const Message &m) {
        OnAllChecked(m.wParam != 0);
        return LRESULT(0);
    });
    QObject::connect(m_pSelectAll, &QAbstractButton::clicked, this, [this] { OnSelectAll(); });
    QObject::connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    // Cancel and close leave the rotation alone. Ticks changed in the tree are lost, because the
    // next ShowDlg fills it again.
    QObject::connect(m_pCancel, &QAbstractButton::clicked, this, [this] { hide(); });
    QObject::connect(m_pClose, &QAbstractButton::clicked, this, [this] { hide(); });
}

void CDlgCycleFilter::ShowDlg()
{
    // The dialog is reused, so the rows of the last showing must go before new ones are added.
    m_pTree->ClearUsers();
    const std::vector<ST_USER_ITEM_DEPT> users = m_users ? m_users() : std::vector<ST_USER_ITEM_DEPT>{};
    // Starts as true only with a rotation and at least one participant, and the first unchecked
    // entry below clears it. Participants without any channel add no entry, so the flag then stays
    // true over an empty list.
    m_bSelectAll = m_pRotation && !users.empty();
    CVideoCycle *rotation = m_pRotation;
    for (const Entry &entry : BuildEntries(users, [rotation](uint16_t id) {
             return rotation && rotation->IsEligible(id);
         })) {
        m_pTree->AddUser(int(entry.mediaId), entry.text, entry.checked ? 1 : 0);
        if (!entry.checked)
            m_bSelectAll = false;
    }
    m_pSelectAll->SetCheck(m_bSelectAll ? 1 : 0);

    m_pTitle->SetWindowText(GetLangString(kTextTitle));
    m_pHint->SetWindowText(GetLangString(kTextHint));
    m_pSelectAll->SetWindowText(GetLangString(kTextSelectAll));
    m_pOk->SetWindowText(GetLangString(kTextOk));
    m_pCancel->SetWindowText(GetLangString(kTextCancel));
    // The layout counts from these sizes. Unscaled, the tree ends at 62 + 300 = 362 and the button
    // row starts at 420 - 50 = 370, so a new height moves both together.
    const int w = Scaled(330);
    const int h = Scaled(420);
    InitDialog();
    resize(w, h);
    const int title = ToolkitTheme::TitleHeight();
    m_pTitle->setGeometry(Scaled(12), 0, w - Scaled(50), title);
    m_pClose->setGeometry(w - Scaled(25), (title - Scaled(16)) / 2, Scaled(16), Scaled(16));
    m_pHint->setGeometry(Scaled(15), Scaled(38), w - Scaled(30), Scaled(22));
    m_pTree->setGeometry(Scaled(15), Scaled(62), w - Scaled(30), h - Scaled(120));
    m_pSelectAll->setGeometry(Scaled(15), h - Scaled(50), Scaled(130), Scaled(28));
    m_pOk->setGeometry(w - Scaled(190), h - Scaled(50), Scaled(80), Scaled(28));
    m_pCancel->setGeometry(w - Scaled(100), h - Scaled(50), Scaled(80), Scaled(28));
    CenterWindow(*this);
    show();
    raise();
}

// The flag is changed before the tree, so a notice from the tree about the same state finds
// nothing to do in OnAllChecked.
void CDlgCycleFilter::OnSelectAll()
{
    m_bSelectAll = !m_bSelectAll;
    m_pSelectAll->SetCheck(m_bSelectAll ? 1 : 0);
    m_pTree->SetAllStates(m_bSelectAll ? 1 : 0);
}

// Follows clicks in the tree and only touches the button when the state differs. It does not set
// the rows, which would overwrite the user's single ticks.
void CDlgCycleFilter::OnAllChecked(bool all)
{
    if (all != m_bSelectAll) {
        m_bSelectAll = all;
        m_pSelectAll->SetCheck(all ? 1 : 0);
    }
}

void CDlgCycleFilter::OnOK()
{
    hide();
    // Without a rotation OK does no more than close the dialog.
    if (!m_pRotation)
        return;
    std::vector<CSelectUserTree::UserInfo> checked;
    std::vector<CSelectUserTree::UserInfo> unchecked;
    // Both lists go in empty and are read right after as the checked and unchecked rows. The ids
    // were 16 bit media ids when ShowDlg added them, so the casts below lose nothing.
    m_pTree->SetStates(checked, unchecked);
    for (const CSelectUserTree::UserInfo &user : checked)
        m_pRotation->AddEligible(uint16_t(user.id));
    for (const CSelectUserTree::UserInfo &user : unchecked)
        m_pRotation->RemoveEligible(uint16_t(user.id));
    // Set last, when the eligible ids are already up to date. 0 is passed when everything is
    // checked, and 1 as soon as one channel is left out.
    m_pRotation->SetFilter(m_bSelectAll ? 0 : 1);
}
