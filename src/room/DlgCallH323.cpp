/*
 * Runs one outgoing call at a time and keeps the list of dialed addresses. OnDial starts a call or
 * hangs it up, OnWatchTick looks for the callee among the participants, and both finish through
 * EndCall. m_records and m_states run in parallel and must change together; list row 0 is the
 * heading, so record i is shown in row i + 1. The records are saved, while the states last only as
 * long as the dialog.
 */
#include "room/DlgCallH323.h"

#include "room/ChairDialogHost.h"

#include "conference/XConfManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "login/FrontDialogKit.h"
#include "platform/CenterWindow.h"
#include "ui/BCMenu.h"
#include "ui/EditXP.h"
#include "ui/ListCtrlCl.h"
#include "ui/MenuFlags.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"

#include <QDateTime>
#include <QDir>

namespace {

constexpr unsigned kTextTitle = 9430;
constexpr unsigned kTextCall = 7315;
constexpr unsigned kTextHangUp = 10057;   // also the state of an ended call
constexpr unsigned kTextHide = 10060;
constexpr unsigned kTextAddress = 10063;
constexpr unsigned kTextTime = 10066;
constexpr unsigned kTextState = 10069;
constexpr unsigned kTextCalling = 10072;
constexpr unsigned kTextConnected = 10075;
constexpr unsigned kTextNoAnswer = 10078;
constexpr unsigned kTextInvalid = 10081;
constexpr unsigned kTextCallingPrompt = 10084;
constexpr unsigned kTextDelete = 2101;
constexpr unsigned kTextClear = 10087;

} // namespace

CDlgCallH323::CDlgCallH323(QWidget *parent)
    : CRoomPanel(kTemplateId, kTextTitle, Kind::Popup, parent),
      m_pMinimize(new CQvPngButton(this, IdMinimize)),
      m_pAddress(new CEditXP(this, IdAddress)),
      m_pList(new CListCtrlCl(this, IdHistory))
{
    m_nKeySwallow = 1;
    m_pClose = FrontDialogKit::AddCloseBox(this, [this] { hide(); });
    m_pMinimize->hide();
    m_pAddress->SetBorderColor(ToolkitTheme::DialogBorderColor());
    m_pDial = FrontDialogKit::AddButton(this, IdDial, QString(), true, QRect(),
                                        [this] { OnDial(); });
    m_pHide = FrontDialogKit::AddButton(this, IdHide, QString(), false, QRect(),
                                        [this] { hide(); });
    m_pHide->SetTextColors(0x888888, 0x888888, 0x888888, 0xAAAAAA);
    m_pList->setHeaderHidden(true);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->SetColors(255, 255, 255, 0);
    m_pList->SetRowHeight(Scaled(20));
    m_pList->InsertColumnEx(0, QString(), CListCtrlCl::LVCFMT_CENTER, Scaled(128));
    m_pList->InsertColumnEx(1, QString(), CListCtrlCl::LVCFMT_CENTER, Scaled(160));
    m_pList->InsertColumnEx(2, QString(), CListCtrlCl::LVCFMT_CENTER, Scaled(183));
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_pList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        OnRowClicked(m_pList->indexOfTopLevelItem(item));
    });
    QObject::connect(m_pList, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint &pos) { OnContextMenu(pos); });
    SetHistoryFile(QDir(CConfigManger::Instance().GetDataDir())
                       .filePath(QStringLiteral("H323Record.ini")));
    UpdateTexts();
    Layout();
}

void CDlgCallH323::SetHistoryFile(const QString &fileName)
{
    m_strFile = fileName;
    m_records = H323History::Load(fileName);
    // The file gives no call states, so each loaded record shows as hung up.
    m_states.assign(m_records.size(), kTextHangUp);
    FillList();
}

void CDlgCallH323::Layout()
{
    // The top row adds up to this width: 20 + 300 + 12 + 90 + 10 + 90 + 20 = 542, with the list
    // below spanning the 502 between the margins.
    resize(Scaled(542), Scaled(531));
    const int title = ToolkitTheme::TitleHeight();
    m_pClose->setGeometry(width() - title, 0, title, title);
    m_pAddress->setGeometry(Scaled(20), title + Scaled(20), Scaled(300), Scaled(28));
    m_pDial->setGeometry(Scaled(332), title + Scaled(20), Scaled(90), Scaled(28));
    m_pHide->setGeometry(Scaled(432), title + Scaled(20), Scaled(90), Scaled(28));
    m_pList->setGeometry(Scaled(20), title + Scaled(64), Scaled(502),
                         height() - title - Scaled(84));
}

void CDlgCallH323::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    m_pDial->SetWindowText(GetLangString(kTextCall));
    m_pHide->SetWindowText(GetLangString(kTextHide));
    FillList();
}

// Rebuilds the whole list from the two vectors, heading included. It serves a language change as
// well as a change of records, since the texts are looked up again here.
void CDlgCallH323::FillList()
{
    m_pList->DeleteAllItems();
    m_pList->InsertItem(0, GetLangString(kTextAddress));
    m_pList->SetItemText(0, 1, GetLangString(kTextTime));
    m_pList->SetItemText(0, 2, GetLangString(kTextState));
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const int row = int(i) + 1;
        m_pList->InsertItem(row, m_records[i].address);
        m_pList->SetItemText(row, 1, m_records[i].time);
        m_pList->SetItemText(row, 2, GetLangString(m_states[i]));
    }
}

void CDlgCallH323::SetRowState(int row, unsigned textId)
{
    // Row 0 is the heading and has no state. With 3 records, rows 1 to 3 pass and map to indexes 0
    // to 2.
    if (row < 1 || std::size_t(row) > m_states.size())
        return;
    m_states[std::size_t(row - 1)] = textId;
    m_pList->SetItemText(row, 2, GetLangString(textId));
}

void CDlgCallH323::ShowDlg()
{
    // Centred on the screen and in front of every other window, as a dialer stays in reach.
    InitDialog();
    // Qt hides a window when its flags change, so this has to come before show().
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    CenterWindow(*this);
    show();
    raise();
}

void CDlgCallH323::OnDial()
{
    XConfManager *conf = m_pHost ? m_pHost->GetConfManager() : nullptr;
    // The same button hangs up while a call is pending. The address comes from m_strDialed,
    // because the edit shows the calling prompt in front of it by then.
    if (m_bCalling) {
        if (conf)
            conf->SendFormattedCommand(m_strDialed, 0);
        EndCall(kTextHangUp);
        return;
    }
    const QString address = m_pAddress->text();
    if (address.isEmpty())
        return;
    // A refused address stays in the edit, and neither the history nor the call state has changed
    // yet.
    if (!H323History::IsValidIPv4(address)) {
        if (m_pHost)
            m_pHost->ShowMessageBox(GetLangString(1), GetLangString(kTextInvalid), 0);
        return;
    }
    m_strDialed = address;
    if (conf)
        conf->SendFormattedCommand(address, 1);
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    H323History::AddNewest(m_records, {address, now});
    // The new state goes in front, as its record does, and the resize cuts the states to the
    // record count: if 21 records are kept, a 22nd state falls off the end.
    m_states.insert(m_states.begin(), kTextCalling);
    m_states.resize(m_records.size());
    FillList();
    m_pAddress->setText(GetLangString(kTextCallingPrompt) + address);
    m_pAddress->setEnabled(false);
    m_pDial->SetWindowText(GetLangString(kTextHangUp));
    m_bCalling = true;
    m_nPolls = 0;
    SetTimer(kTimerWatch, 1000);
    // Written when dialing starts, so the entry does not depend on how the call ends.
    SaveHistory();
}

// Stops the watch and makes the dialog ready for another address. stateText is the outcome: hung
// up, connected or no answer. A connected call ends here too, so from then on the button dials
// again instead of hanging up.
void CDlgCallH323::EndCall(unsigned stateText)
{
    KillTimer(kTimerWatch);
    m_pDial->SetWindowText(GetLangString(kTextCall));
    m_pAddress->clear();
    m_pAddress->setEnabled(true);
    m_bCalling = false;
    SetRowState(1, stateText);
}

void CDlgCallH323::OnTimer(UINT_PTR id)
{
    if (id != kTimerWatch) {
        CRoomPanel::OnTimer(id);
        return;
    }
    OnWatchTick();
}

void CDlgCallH323::OnWatchTick()
{
    if (!m_bCalling)
        return;
    if (m_pHost && m_pHost->HasParticipantNamed(m_strDialed)) {
        EndCall(kTextConnected);
        return;
    }
    // The participants are checked before counting, so a callee who is there on the 20th tick
    // still counts as connected. Otherwise that tick, about 20 seconds after dialing, ends the
    // call as unanswered.
    if (++m_nPolls >= kWatchTicks)
        EndCall(kTextNoAnswer);
}

void CDlgCallH323::OnRowClicked(int row)
{
    // During a call the edit holds the calling prompt, which a click must not replace. The heading
    // row leaves the edit as it is, while a click on no row clears it.
    if (m_bCalling || row == 0)
        return;
    if (row < 0 || std::size_t(row) > m_records.size()) {
        m_pAddress->clear();
        return;
    }
    m_pAddress->setText(m_records[std::size_t(row - 1)].address);
}

void CDlgCallH323::OnContextMenu(const QPoint &pos)
{
    // Qt gives the position in the viewport's coordinates for a scroll area, which is what itemAt
    // expects and why the viewport maps it to the screen below.
    QTreeWidgetItem *item = m_pList->itemAt(pos);
    const int row = item ? m_pList->indexOfTopLevelItem(item) : -1;
    if (row < 1)
        return;
    // OnDeleteRecord works on the current item, so the row under the pointer has to become current
    // before the menu opens.
    m_pList->setCurrentItem(item);
    BCMenu menu(this);
    menu.CreatePopup();
    menu.AppendODMenu(GetLangString(kTextDelete), MF_STRING, CmdDeleteRecord);
    menu.AppendODMenu(GetLangString(kTextClear), MF_STRING, CmdClearRecords);
    const QPoint global = m_pList->viewport()->mapToGlobal(pos);
    // TPM_RETURNCMD makes the menu return the chosen id instead of sending a command. A menu
    // closed without a choice matches neither id, and nothing happens.
    const UINT_PTR chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                                global.x(), global.y(), this);
    if (chosen == CmdDeleteRecord)
        OnDeleteRecord();
    else if (chosen == CmdClearRecords)
        OnClearRecords();
}

void CDlgCallH323::OnDeleteRecord()
{
    QTreeWidgetItem *item = m_pList->currentItem();
    const int row = item ? m_pList->indexOfTopLevelItem(item) : -1;
    if (row < 1 || std::size_t(row) > m_records.size())
        return;
    // Row 1 is index 0. Both vectors lose the same index, or the later rows would show the state
    // of a neighbouring record.
    m_records.erase(m_records.begin() + (row - 1));
    m_states.erase(m_states.begin() + (row - 1));
    FillList();
    SaveHistory();
}

void CDlgCallH323::OnClearRecords()
{
    m_records.clear();
    m_states.clear();
    FillList();
    SaveHistory();
}

void CDlgCallH323::SaveHistory()
{
    // A failed write is only logged; the list in memory stays as it is and is written whole at the
    // next change.
    if (!H323History::Save(m_strFile, m_records))
        QV_LOG_WARN("the H.323 history could not be written");
}
