/*
 * Lets the user pick the desktop or one program window and turns the pick into a share that is
 * started or, if one runs, retargeted. FillWindowList fills m_entries and the list rows in the
 * same order, so a row number indexes both. ClickRow, OnDesktop and OnProgram then keep the two
 * boxes, the chosen flags and m_nSelected in step, and ShowChosen copies the flags to the list.
 * OnOK reads that state, drives the library it gets from the host, and stores the title and flags
 * of the share.
 */
#include "docshare/DlgScreenShareSet.h"

#include "docshare/ScreenShareSetHost.h"
#include "docshare/X11ShareWindowSource.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "interfaces/IScreenShare.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QCoreApplication>
#include <QListWidget>

CDlgScreenShareSet::CDlgScreenShareSet(QWidget *parent)
    : CRoomPanel(kTemplateId, 2275, Kind::Popup, parent)
    , m_ownSource(std::make_unique<CX11ShareWindowSource>())
    , m_source(m_ownSource.get())
{
    const auto makeBox = [this](int id, unsigned off, unsigned on) {
        auto *box = new CQvPngButton(this, id);
        box->LoadImages(off, off, off, off, on, on, on);
        return box;
    };
    m_pClose = new CQvPngButton(this, IdClose);
    m_pClose->LoadImages(162, 160);
    m_pDesktop = makeBox(IdDesktop, 194, 182);
    m_pProgram = makeBox(IdProgram, 194, 182);
    // The skin draws 158 as the empty box and 192 as the ticked one.
    m_pOption = makeBox(IdOption, 158, 192);
    m_pOk = new CQvPngButton(this, IdOk);
    m_pOk->LoadImages(178, 176);
    m_pOk->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    m_pOk->SetShowText(true);
    m_pCancel = new CQvPngButton(this, IdCancel);
    m_pCancel->hide();
    const auto makeLabel = [this](int id, COLORREF colour) {
        auto *label = new CTransparentStatic(this, id);
        label->SetAlignLeft();
        label->SetTextColor(colour);
        return label;
    };
    m_pDesktopLabel = makeLabel(IdDesktopLabel, 0x333333);
    m_pProgramLabel = makeLabel(IdProgramLabel, 0x333333);
    m_pOptionLabel = makeLabel(IdOptionLabel, 0x333333);
    m_pHint = makeLabel(IdHint, 0x999999);
    m_pHint2 = makeLabel(IdHint2, 0x999999);
    m_pNoWindows = makeLabel(0, 0x999999);
    m_pNoWindows->hide();
    m_pList = new QListWidget(this);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setFont(g_fontDefault);

    // Matches the starting value of m_nMode, ModeDesktop.
    m_pDesktop->SetCheck(1);
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { hide(); });
    connect(m_pDesktop, &QAbstractButton::clicked, this, [this] { OnDesktop(); });
    connect(m_pProgram, &QAbstractButton::clicked, this, [this] { OnProgram(); });
    connect(m_pOption, &QAbstractButton::clicked, this,
            [this] { m_pOption->SetCheck(m_pOption->GetCheck() ? 0 : 1); });
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_pList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ClickRow(m_pList->row(item)); });
    resize(Scaled(386), Scaled(468));
    UpdateTexts();
    UpdateOk();
}

CDlgScreenShareSet::~CDlgScreenShareSet() = default;

void CDlgScreenShareSet::SetWindowSource(IShareWindowSource *source)
{
    // Null goes back to the dialog's own X11 source. A source passed in is not owned and must
    // outlive its use here.
    m_source = source ? source : m_ownSource.get();
}

CQvPngButton *CDlgScreenShareSet::Button(int id) const
{
    switch (id) {
    case IdClose: return m_pClose;
    case IdDesktop: return m_pDesktop;
    case IdProgram: return m_pProgram;
    case IdOption: return m_pOption;
    case IdOk: return m_pOk;
    case IdCancel: return m_pCancel;
    default: return nullptr;
    }
}

void CDlgScreenShareSet::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    // m_pOk is null until the constructor has made it; a call before that leaves the texts to the
    // base class.
    if (!m_pOk)
        return;
    m_pDesktopLabel->SetWindowText(GetLangString(2278));
    m_pProgramLabel->SetWindowText(GetLangString(2284));
    m_pOptionLabel->SetWindowText(GetLangString(2287));
    m_pHint->SetWindowText(GetLangString(3022));
    m_pHint2->SetWindowText(GetLangString(2599));
    m_pNoWindows->SetWindowText(GetLangString(10300));
    m_pOk->SetWindowText(GetLangString(1054));
}

void CDlgScreenShareSet::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    if (!m_pOk)
        return;
    const int top = ToolkitTheme::TitleHeight();
    const int box = Scaled(16);
    const int left = Scaled(20);
    // Labels start to the right of the boxes: at scale 1 and width 386, text is 20 + 16 + 8 = 44
    // and wide is 386 - 44 - 20 = 322.
    const int text = left + box + Scaled(8);
    const int wide = width() - text - left;
    m_pClose->setGeometry(width() - Scaled(30), (top - Scaled(24)) / 2, Scaled(24), Scaled(24));
    m_pDesktop->setGeometry(left, top + Scaled(20), box, box);
    m_pDesktopLabel->setGeometry(text, top + Scaled(16), wide, Scaled(24));
    m_pProgram->setGeometry(left, top + Scaled(56), box, box);
    m_pProgramLabel->setGeometry(text, top + Scaled(52), wide, Scaled(24));
    const QRect list(left, top + Scaled(84), width() - 2 * left, Scaled(200));
    m_pList->setGeometry(list);
    // Only the left edge of the adjusted rectangle is used, so the notice starts 8 units inside
    // the list and takes its first line.
    m_pNoWindows->setGeometry(list.adjusted(Scaled(8), 0, 0, 0).left(), list.top(),
                              list.width(), Scaled(24));
    m_pOption->setGeometry(left, list.bottom() + Scaled(20), box, box);
    m_pOptionLabel->setGeometry(text, list.bottom() + Scaled(16), wide, Scaled(24));
    m_pHint->setGeometry(text, list.bottom() + Scaled(40), wide, Scaled(20));
    m_pHint2->setGeometry(left, list.bottom() + Scaled(64), width() - 2 * left, Scaled(20));
    m_pOk->setGeometry((width() - Scaled(120)) / 2, height() - Scaled(52), Scaled(120),
                       Scaled(32));
}

void CDlgScreenShareSet::ShowDialog()
{
    // Filled at each showing, because windows may have opened or closed since the last one.
    FillWindowList();
    resize(Scaled(386), Scaled(468));
    ShowCentered();
}

// Unlike the click handlers, this can tick both boxes or neither, and it leaves m_nMode alone.
// With both ticked, OnOK takes the desktop, since it tests that box first.
void CDlgScreenShareSet::SetOptions(bool desktop, bool program)
{
    m_pDesktop->SetCheck(desktop ? 1 : 0);
    m_pProgram->SetCheck(program ? 1 : 0);
    UpdateOk();
}

void CDlgScreenShareSet::UpdateOk()
{
    m_pOk->setEnabled(m_pDesktop->GetCheck() || m_pProgram->GetCheck());
}

void CDlgScreenShareSet::FillWindowList()
{
    // The last choice is kept by window.
    std::uint32_t chosenWindow = 0;
    // Read before the entries are cleared below. If that window has gone, no new entry matches it
    // and nothing is chosen.
    if (m_nSelected >= 0 && m_nSelected < int(m_entries.size())
        && m_entries[size_t(m_nSelected)].chosen)
        chosenWindow = m_entries[size_t(m_nSelected)].window;
    m_entries.clear();
    m_nSelected = -1;
    m_pList->clear();
    const bool available = m_source && m_source->IsAvailable();
    // Without X11 only the desktop can be shared, and the dialog says so.
    m_pProgram->setEnabled(available);
    m_pList->setEnabled(available);
    m_pNoWindows->setVisible(!available);
    if (!available) {
        // The entries and the rows are already empty here, so the ShowChosen call inside OnDesktop
        // has no row to look up.
        if (m_pProgram->GetCheck())
            OnDesktop();
        return;
    }
    m_entries = ShareWindows::List(*m_source, m_host ? m_host->RoomWindowId() : 0);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        ShareWindowEntry &entry = m_entries[i];
        // 0 stands for no earlier choice, so it must not match an entry.
        entry.chosen = chosenWindow != 0 && entry.window == chosenWindow;
        if (entry.chosen)
            m_nSelected = int(i);
        m_pList->addItem(entry.title);
    }
    ShowChosen();
}

void CDlgScreenShareSet::ShowChosen()
{
    // Setting check states and the current row makes the list emit change signals; blocked, this
    // refresh does not pass for user input.
    const QSignalBlocker block(m_pList);
    for (int row = 0; row < m_pList->count(); ++row) {
        QListWidgetItem *item = m_pList->item(row);
        // Without ItemIsUserCheckable a click on the check mark does not toggle it by itself, so
        // the mark shows only what the chosen flag says.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(m_entries[size_t(row)].chosen ? Qt::Checked : Qt::Unchecked);
    }
    if (m_nSelected >= 0)
        m_pList->setCurrentRow(m_nSelected);
    else
        m_pList->clearSelection();
}

void CDlgScreenShareSet::ClickRow(int row)
{
    if (row < 0 || row >= int(m_entries.size()))
        return;
    ShareWindowEntry &entry = m_entries[size_t(row)];
    // A second click drops the choice but leaves the program box ticked. OK stays enabled, and
    // OnOK then answers with message 2332.
    if (entry.chosen) {
        entry.chosen = false;
        if (m_nSelected == row)
            m_nSelected = -1;
    } else {
        // At most one entry may be chosen, because m_nSelected can hold only one row.
        for (ShareWindowEntry &other : m_entries)
            other.chosen = false;
        entry.chosen = true;
        m_nSelected = row;
        // Picking a window also switches from desktop to program. OnProgram leaves the entries
        // alone, so the choice just made survives.
        OnProgram();
    }
    ShowChosen();
}

// The two boxes act like radio buttons: a click on the ticked one changes nothing. Going to the
// desktop also forgets the chosen window, so a later return to the program box starts without one.
void CDlgScreenShareSet::OnDesktop()
{
    if (m_pDesktop->GetCheck())
        return;
    m_pDesktop->SetCheck(1);
    m_pProgram->SetCheck(0);
    for (ShareWindowEntry &entry : m_entries)
        entry.chosen = false;
    m_nSelected = -1;
    m_nMode = ModeDesktop;
    ShowChosen();
    UpdateOk();
}

void CDlgScreenShareSet::OnProgram()
{
    // Disabled means the window source is unavailable. Ticking this box chooses no window; that
    // takes a click on a row.
    if (m_pProgram->GetCheck() || !m_pProgram->isEnabled())
        return;
    m_pDesktop->SetCheck(0);
    m_pProgram->SetCheck(1);
    m_nMode = ModeProgram;
    UpdateOk();
}

// Settles the target first, then configures the library, and closes the dialog only at the end, so
// each early return leaves it open. Without a library object the choice is still recorded and the
// dialog still closes.
void CDlgScreenShareSet::OnOK()
{
    // State 1 counts as a running share. The user must agree before it is changed; a refusal
    // leaves everything as it was.
    const bool sharing = m_host && m_host->ScreenState() == 1;
    if (sharing && !m_host->Confirm(5441))
        return;
    if (m_host)
        m_host->HideMediaControl();
    m_bSameWindow = false;
    const ShareWindowEntry *entry = nullptr;
    if (m_pDesktop->GetCheck()) {
        m_nMode = ModeDesktop;
        if (m_host) {
            m_host->UpdateDocLayout();
            m_host->SetBoardTarget(0);
        }
    } else {
        // The lower bound is enough: m_nSelected is set only to rows of m_entries and goes back to
        // -1 whenever the list is refilled.
        if (m_nSelected >= 0 && m_entries[size_t(m_nSelected)].chosen)
            entry = &m_entries[size_t(m_nSelected)];
        if (!entry) {
            if (m_host)
                m_host->ShowMessage(2332);
            return;
        }
        // The comparison is by title and counts only while sharing. After a share has ended, the
        // same window goes through the full start again.
        m_bSameWindow = sharing && entry->title == m_strSharedTitle;
        // The window shared already: nothing changes.
        if (m_bSameWindow)
            return;
        if (m_host)
            m_host->UpdateDocLayout();
        m_nMode = ModeProgram;
    }
    m_nOption = m_pOption->GetCheck();
    m_nRate = m_nOption ? 10 : 5;
    const std::uint32_t roomWindow = m_host ? m_host->RoomWindowId() : 0;
    if (IScreenShare *library = m_host ? m_host->RemoteControl() : nullptr) {
        library->Configure(m_nMode, m_nValue, m_nRate, sharing ? 1 : 0);
        if (m_nMode == ModeProgram && entry) {
            // The order of the two calls matters to read them right: the chosen window goes first,
            // then the room window under this process's own id. The board target is the chosen
            // window.
            library->SetWindow(entry->processId, entry->window);
            m_host->SetBoardTarget(entry->window);
            library->SetWindow(std::uint32_t(QCoreApplication::applicationPid()), roomWindow);
        }
        // A running share is not started a second time; the Configure and SetWindow calls above
        // have already retargeted it, and only the room's display needs to follow.
        if (!sharing)
            library->Start(0);
        else {
            m_host->HideRoomForShare();
            m_host->RefreshFullDockButtons();
        }
    }
    // Kept for the title comparison at the next OK.
    m_strSharedTitle = m_nMode == ModeProgram && entry ? entry->title : QString();
    // The room stays on screen when it is itself what is shared.
    m_nShareFlags = m_nMode == ModeProgram && entry && entry->window == roomWindow ? 1 : 0;
    QV_LOG_INFO("screen sharing chosen: mode %d rate %d", m_nMode, m_nRate);
    hide();
}
