/*
 * Measures each offered relay server and lets the user log in through one of them. OnInitDialog
 * builds the window and calls StartTests(0), which creates one test per server and sets a
 * one-second timer; each tick goes through OnTimer to Refresh, which rebuilds the rows and
 * reselects the best one. m_servers, m_tests[kind] and the list rows share one index, so a row
 * number is also a server number. SetResult has to run before OnInitDialog, because the tests are
 * created there. Leaving by Next, Back or Close goes through Finish, which records the mode and
 * releases the tests.
 */
#include "login/DlgTransSvr.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/IVRDSpeedTest.h"
#include "interfaces/RecordText.h"
#include "login/FrontDialogKit.h"
#include "login/ISpeedTestSource.h"
#include "login/ITransSvrOwner.h"
#include "login/RelayChoice.h"
#include "ui/DlgPopMsg.h"
#include "ui/ListCtrlCl.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <algorithm>

namespace {

constexpr unsigned kTextCaption = 1;
constexpr unsigned kTextTitle = 10500;
constexpr unsigned kTextServer = 10503;
constexpr unsigned kTextDelay = 10506;
constexpr unsigned kTextLoss = 10509;
constexpr unsigned kTextBack = 10512;
constexpr unsigned kTextNext = 10515;
constexpr unsigned kTextUnreachable = 10518;
constexpr unsigned kTextEmptyList = 10521;
constexpr unsigned kTextNothingSelected = 10524;

// The numbers each kind of test starts with: probe size in bytes and the time-out in ms.
constexpr int kProbeBytes[2] = {8000, 8868};
constexpr int kTimeoutMs[2] = {3000, 4000};
// Value of m_nTicks at which measuring stops. The count starts at 0, so the ticks find 0, 1, 2, 3
// and 4, and the fifth, about five seconds after the start, is the last.
constexpr int kLastTick = 4;

QString DelayText(int delay)
{
    return QStringLiteral("%1 ms").arg(delay);
}

} // namespace

CDlgTransSvr::CDlgTransSvr(ITransSvrOwner *owner, ISpeedTestSource *speed, QWidget *parent)
    : CDlgCommon(kTemplateId, parent), m_pOwner(owner), m_pSpeed(speed)
{
    m_nKeySwallow = 1;
    // The default box is modal over this dialog. SetMessageBox may replace it, even with an empty
    // function, so OnNext tests m_message before calling it.
    m_message = [this](const QString &text) {
        CDlgPopMsg box(GetLangString(kTextCaption), text, 0, 0, this, true);
        box.DoModal();
    };
}

CDlgTransSvr::~CDlgTransSvr()
{
    // Covers a dialog destroyed without Finish; after Finish the vectors are already empty and no
    // test is destroyed twice. The speed source must still be alive here, since the tests are
    // handed back to it.
    ReleaseTests();
}

void CDlgTransSvr::SetResult(const ST_SERVER_ADDR *servers, int count)
{
    m_servers.clear();
    // A null pointer or a count of 0 or less leaves the list empty, and StartTests(0) then returns
    // without setting a timer.
    if (servers && count > 0)
        m_servers.assign(servers, servers + count);
}

void CDlgTransSvr::OnInitDialog()
{
    using namespace FrontDialogKit;
    setFixedSize(Scaled(412), Scaled(299));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    const QString title = GetLangString(kTextTitle) + QStringLiteral("1.2.1");
    setWindowTitle(title);
    m_pTitle = AddText(this, title, QRect(Scaled(39), Scaled(8), Scaled(276), Scaled(17)));
    m_pTitle->SetTextColor(0xFFFFFF);
    auto *minimise = new CQvPngButton(this, IdMinimise);
    minimise->LoadImages(172, 170);
    minimise->setGeometry(Scaled(351), Scaled(7), Scaled(16), Scaled(16));
    QObject::connect(minimise, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    auto *close = new CQvPngButton(this, IdClose);
    close->LoadImages(162, 160);
    close->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    close->setGeometry(Scaled(379), Scaled(7), Scaled(16), Scaled(16));
    QObject::connect(close, &QAbstractButton::clicked, this, [this] { OnClose(); });

    m_pList = new CListCtrlCl(this, IdList);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->SetColors(255, 255, 255, 0);
    m_pList->SetTextColor(0x000000);
    m_pList->SetRowHeight(Scaled(13) + Scaled(10));
    // The three columns take 193 + 87 + 87 = 367 of the list's 369 unscaled units, so widening one
    // means narrowing another or the list.
    m_pList->InsertColumnEx(0, GetLangString(kTextServer), CListCtrlCl::LVCFMT_CENTER, Scaled(193));
    m_pList->InsertColumnEx(1, GetLangString(kTextDelay), CListCtrlCl::LVCFMT_CENTER, Scaled(87));
    m_pList->InsertColumnEx(2, GetLangString(kTextLoss), CListCtrlCl::LVCFMT_CENTER, Scaled(87));
    m_pList->setGeometry(Scaled(22), Scaled(51), Scaled(369), Scaled(193));
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnNext(); });

    m_pBack = AddButton(this, IdBack, GetLangString(kTextBack), false,
                        QRect(Scaled(256), Scaled(259), Scaled(60), Scaled(24)),
                        [this] { OnBack(); });
    m_pNext = AddButton(this, IdNext, GetLangString(kTextNext), true,
                        QRect(Scaled(331), Scaled(259), Scaled(60), Scaled(24)),
                        [this] { OnNext(); });
    m_pBack->setObjectName(QStringLiteral("RelayBack"));
    m_pNext->setObjectName(QStringLiteral("RelayNext"));
    // Open once the measuring ticks have run.
    m_pNext->setEnabled(false);
    // Has to come last: StartTests fills m_pList, and the ticks it sets off use m_pNext.
    StartTests(0);
}

void CDlgTransSvr::InsertRow(int row, const QString &name, const QString &delay,
                             const QString &loss)
{
    m_pList->InsertItem(row, name);
    m_pList->SetItemText(row, 1, delay);
    m_pList->SetItemText(row, 2, loss);
}

// kind indexes m_tests, kProbeBytes and kTimeoutMs, so it must be 0 or 1. Kind 0 clears the rows
// itself; for kind 1 the caller has to empty the list first, as Refresh does.
void CDlgTransSvr::StartTests(int kind)
{
    const int count = int(m_servers.size());
    if (kind == 0) {
        if (!m_pList || count < 1)
            return;
        m_pList->DeleteAllItems();
    }
    ReleaseTests();
    m_tests[kind].assign(size_t(count), nullptr);
    for (int i = 0; i < count; ++i) {
        const ST_SERVER_ADDR &server = m_servers[size_t(i)];
        IVRDSpeedTest *test = m_pSpeed ? m_pSpeed->CreateTest(kind) : nullptr;
        m_tests[kind][size_t(i)] = test;
        SpeedTestResult result{};
        if (test) {
            const QByteArray address = RecordText::Narrow(server.mediaAddress);
            test->Start(address.constData(), kProbeBytes[kind], kTimeoutMs[kind]);
            test->GetResult(&result);
        }
        // Fills the row until the first tick: the delay as it stands right after Start (0 ms when
        // there is no test) and a fixed loss of 0%.
        InsertRow(i, CTextConvert::GbkToWide(RecordText::Narrow(server.name)),
                  DelayText(result.delayMs), QStringLiteral("0%"));
        // Spaces the starts by 20 ms. The wait blocks the calling thread, so ten servers hold it
        // for at least 200 ms.
        QThread::msleep(20);
    }
    if (kind == 0 && count > 0)
        SelectRow(0);
    SetTimer(kind == 0 ? TimerFirstKind : TimerSecondKind, 1000);
}

void CDlgTransSvr::ReleaseTests()
{
    // Both timers stop along with the tests, so no later tick refreshes from released ones. This
    // is why StartTests sets its timer only after calling here.
    KillTimer(TimerSecondKind);
    KillTimer(TimerFirstKind);
    for (int kind = 0; kind < 2; ++kind) {
        for (IVRDSpeedTest *&test : m_tests[kind]) {
            if (test && m_pSpeed)
                m_pSpeed->DestroyTest(kind, test);
            test = nullptr;
        }
        m_tests[kind].clear();
    }
}

void CDlgTransSvr::OnTimer(UINT_PTR id)
{
    if (id == TimerFirstKind)
        Refresh(0);
    else if (id == TimerSecondKind)
        Refresh(1);
}

void CDlgTransSvr::Refresh(int kind)
{
    const int count = int(m_servers.size());
    const UINT_PTR timer = kind == 0 ? TimerFirstKind : TimerSecondKind;
    m_pList->DeleteAllItems();
    std::vector<RelayChoice::Row> rows;
    for (int i = 0; i < count; ++i) {
        SpeedTestResult result{};
        // Preset to total loss, so a server without a test object counts as unreachable.
        result.lossPercent = 100;
        if (IVRDSpeedTest *test = size_t(i) < m_tests[kind].size() ? m_tests[kind][size_t(i)]
                                                                  : nullptr)
            test->GetResult(&result);
        // A measured delay of 0 is shown as 1 ms.
        const int delay = result.delayMs == 0 ? 1 : result.delayMs;
        const int loss = std::clamp(int(result.lossPercent), 0, 100);
        RelayChoice::Row row{DelayText(delay), QStringLiteral("%1%").arg(loss)};
        if (loss == 100) {
            row.delay = GetLangString(kTextUnreachable);
            // Only the first kind is counted, so the second kind can't set off another round of
            // tests.
            if (kind == 0)
                ++m_nUnreachable;
        }
        InsertRow(i, CTextConvert::GbkToWide(RecordText::Narrow(m_servers[size_t(i)].name)),
                  row.delay, row.loss);
        rows.push_back(row);
    }
    if (kind == 0) {
        // The count covers this tick alone. With three servers, 3 of 3 at 100% loss switches to
        // the second kind at once, without waiting for the fifth tick; 2 of 3 keeps the first kind
        // running.
        if (count > 0 && m_nUnreachable == count) {
            QV_LOG_INFO("every relay server is unreachable: the second test tries them");
            // StartTests(1) doesn't clear the list, so the rows inserted above must go or each
            // server would be listed twice. Resetting the ticks gives the second kind its own full
            // five.
            m_pList->DeleteAllItems();
            KillTimer(TimerFirstKind);
            m_nTicks = 0;
            m_nUnreachable = 0;
            StartTests(1);
            return;
        }
        m_nUnreachable = 0;
    }
    // Last tick: with the timer stopped the rows are no longer rebuilt, so a row the user picks
    // from now on stays selected.
    if (m_nTicks == kLastTick) {
        m_pNext->setEnabled(true);
        KillTimer(timer);
        m_nTicks = 0;
    }
    // rows was filled in list order, so the index from Best is used directly as a row number.
    // Rebuilding the list dropped the old selection, hence the reselection on each tick; a
    // negative index leaves nothing selected.
    const int best = RelayChoice::Best(rows);
    if (best >= 0)
        SelectRow(best);
    ++m_nTicks;
}

QWidget *CDlgTransSvr::NextButton() const
{
    return m_pNext;
}

QWidget *CDlgTransSvr::BackButton() const
{
    return m_pBack;
}

int CDlgTransSvr::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = m_pList ? m_pList->selectedItems() : QList<QTreeWidgetItem *>();
    return selected.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(selected.front());
}

void CDlgTransSvr::SelectRow(int row)
{
    if (QTreeWidgetItem *item = m_pList ? m_pList->topLevelItem(row) : nullptr) {
        m_pList->clearSelection();
        item->setSelected(true);
        m_pList->setCurrentItem(item);
    }
}

void CDlgTransSvr::OnNext()
{
    if (m_servers.empty() && m_message)
        m_message(GetLangString(kTextEmptyList));
    const int row = SelectedRow();
    if (row < 0 || row >= int(m_servers.size())) {
        if (m_message)
            m_message(GetLangString(kTextNothingSelected));
        return;
    }
    const ST_SERVER_ADDR chosen = m_servers[size_t(row)];
    QV_LOG_INFO("relay server %d of %d chosen: %s", row + 1, int(m_servers.size()),
                RecordText::Narrow(chosen.mediaAddress).constData());
    // Stopped before the owner is called, so that no tick can rebuild the rows or start the second
    // kind of test while the log-in runs.
    KillTimer(TimerSecondKind);
    KillTimer(TimerFirstKind);
    if (m_pOwner)
        m_pOwner->UseRelayServer(chosen);
    // Must be asked after UseRelayServer, since the answer tells how that log-in went. Without an
    // owner the dialog ends as Entered.
    if (m_pOwner && !m_pOwner->IsRoomEntered())
        Finish(CloseMode::NotEntered, IDCANCEL);
    else
        Finish(CloseMode::Entered, IDOK);
}

void CDlgTransSvr::OnBack()
{
    m_nTicks = 0;
    Finish(CloseMode::Back, IDCANCEL);
}

void CDlgTransSvr::OnClose()
{
    Finish(CloseMode::Closed, IDCANCEL);
}

void CDlgTransSvr::Finish(CloseMode mode, int code)
{
    // Set before EndDialog, so the mode is already final when the owner goes on from there.
    m_mode = mode;
    ReleaseTests();
    EndDialog(code);
}
