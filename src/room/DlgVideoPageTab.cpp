/*
 * Runs a strip of controls that picks one of four video layouts and pages through the
 * participants' videos. UpdatePager brings the strip in line with the host: it shows and refreshes
 * it while the host reports a synced layout, and otherwise hides it and stops the automatic
 * turning. Layout clicks go out as commands through the sink, whereas page turns, by arrow or by
 * timer, move the pager first and then ask the host for videos from the pager's first index. The
 * page and total texts are read from the pager, so they are set again after it changes.
 */
#include "room/DlgVideoPageTab.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "room/VideoPageHost.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace {
namespace Text {
constexpr unsigned AutoTurnStart = 10612;
constexpr unsigned AutoTurnStop = 10615;
constexpr unsigned Previous = 10618;
constexpr unsigned Next = 10621;
} // namespace Text

constexpr COLORREF kText = RGB(0x22, 0x22, 0x22);
constexpr COLORREF kAccent = RGB(0x33, 0x85, 0xED);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kDisabled = RGB(0x8C, 0x8C, 0x8C);
} // namespace

// Position matters: m_tabs uses the same index, and resizeEvent gives the fourth tab its own width
// in English. The layout value is what CheckTab compares with the host's layout in use.
const std::array<CDlgVideoPageTab::Tab, 4> CDlgVideoPageTab::kTabs = {{
    {IdTab1, 32855, 1, 10600},
    {IdTab4, 32857, 3, 10603},
    {IdTab9, 32858, 4, 10606},
    {IdTab16, 32859, 5, 10609},
}};

CDlgVideoPageTab::CDlgVideoPageTab(QWidget *parent)
    : CRoomPanel(kTemplateId, 0, Kind::Docked, parent)
{
    TitleLabel()->hide();
    // The click handlers keep a reference to their kTabs entry, which holds because the array is
    // static and outlives every button.
    for (size_t i = 0; i < kTabs.size(); ++i) {
        const Tab &tab = kTabs[i];
        m_tabs[i] = AddTextButton(QString(), tab.id);
        StyleTab(m_tabs[i], false);
        QObject::connect(m_tabs[i], &QAbstractButton::clicked, this,
                         [this, &tab] { OnTabClicked(tab); });
    }
    m_pAutoTurn = AddTextButton(QString(), IdAutoTurn);
    m_pPrevious = AddTextButton(QStringLiteral("‹"), IdPrevious);
    m_pNext = AddTextButton(QStringLiteral("›"), IdNext);
    for (CQvPngButton *b : {m_pAutoTurn, m_pPrevious, m_pNext})
        StyleTab(b, false);
    m_pPage = new QLineEdit(this);
    m_pPage->setObjectName(QStringLiteral("page"));
    m_pPage->setReadOnly(true);
    m_pPage->setAlignment(Qt::AlignCenter);
    m_pPage->setFocusPolicy(Qt::NoFocus);
    m_pPage->setFont(ToolkitTheme::DefaultFont());
    m_pTotal = new CTransparentStatic(this, IdTotal);
    m_pTotal->SetTextColor(kText);
    m_pTotal->SetAlignLeft();
    m_pTotal->m_nVAlign = 1;
    QObject::connect(m_pAutoTurn, &QAbstractButton::clicked, this, [this] { OnAutoTurnClicked(); });
    QObject::connect(m_pPrevious, &QAbstractButton::clicked, this, [this] { TurnPage(-1); });
    QObject::connect(m_pNext, &QAbstractButton::clicked, this, [this] { TurnPage(1); });
    ShowPage();
    m_pTotal->SetWindowText(TotalText());
    // UpdateTexts ends in resizeEvent, which places all the children, so it must come after the
    // last of them is created.
    UpdateTexts();
    hide();
}

CDlgVideoPageTab::~CDlgVideoPageTab() = default;

void CDlgVideoPageTab::StyleTab(CQvPngButton *button, bool checked)
{
    button->m_clrBackground = checked ? kAccent : kWhite;
    const COLORREF text = checked ? kWhite : kText;
    button->SetTextColors(text, checked ? kWhite : kAccent, text, kDisabled);
    button->SetCheck(checked ? 1 : 0);
    button->update();
}

void CDlgVideoPageTab::Send(UINT command)
{
    if (m_commandSink)
        m_commandSink(command);
}

void CDlgVideoPageTab::UpdateTexts()
{
    for (size_t i = 0; i < kTabs.size(); ++i)
        m_tabs[i]->SetWindowText(GetLangString(kTabs[i].textId));
    // The label names what a click will do, so the stop text shows while turning runs.
    m_pAutoTurn->SetWindowText(GetLangString(m_bAutoTurn ? Text::AutoTurnStop : Text::AutoTurnStart));
    m_pPrevious->setToolTip(GetLangString(Text::Previous));
    m_pNext->setToolTip(GetLangString(Text::Next));
    resizeEvent(nullptr);
}

// Checks the tab of this layout and unchecks the others; a layout that no tab has leaves all four
// unchecked.
void CDlgVideoPageTab::CheckTab(int layout)
{
    for (size_t i = 0; i < kTabs.size(); ++i)
        StyleTab(m_tabs[i], kTabs[i].layout == layout);
}

// Reads the choice back from the buttons' check state, which StyleTab sets. 0 means no tab is
// checked, as no entry of kTabs has layout 0.
int CDlgVideoPageTab::CheckedLayout() const
{
    for (size_t i = 0; i < kTabs.size(); ++i) {
        if (m_tabs[i]->GetCheck())
            return kTabs[i].layout;
    }
    return 0;
}

void CDlgVideoPageTab::OnTabClicked(const Tab &tab)
{
    Send(tab.command);
    CheckTab(tab.layout);
}

// Moves only the pager and the page text; unlike TurnPage, it requests no videos from the host.
void CDlgVideoPageTab::SetCurrentPage(int page)
{
    m_pager.SetCurrentPage(page);
    ShowPage();
}

void CDlgVideoPageTab::ShowPage()
{
    m_pPage->setText(PageText());
}

QString CDlgVideoPageTab::PageText() const
{
    return QString::number(m_pager.CurrentPage());
}

QString CDlgVideoPageTab::TotalText() const
{
    return QStringLiteral("/%1").arg(m_pager.PageCount());
}

void CDlgVideoPageTab::UpdatePager()
{
    // Having no host counts as having no synced layout.
    if (!m_pHost || !m_pHost->IsSyncedLayout()) {
        // Already out of sight with the turning off: nothing to change (the participants'
        // comings and goings call here often).
        if (isHidden() && !m_bAutoTurn)
            return;
        hide();
        SetAutoTurn(false);
        return;
    }
    // The checked tab is the layout the room shows, whoever chose it (the chair's layout, a
    // tab, the layout chooser).
    CheckTab(m_pHost->LayoutInUse());
    if (isHidden()) {
        show();
        raise();
    }
    m_pager.Update(m_pHost->PageIdCount(), m_pHost->PageCapacity());
    m_pTotal->SetWindowText(TotalText());
    ShowPage();
}

void CDlgVideoPageTab::TurnPage(int step)
{
    // When the pager refuses the step, neither the text changes nor a request goes to the host.
    if (!(step < 0 ? m_pager.Previous() : m_pager.Next()))
        return;
    ShowPage();
    if (m_pHost)
        m_pHost->ReceiveVideosFrom(m_pager.FirstIndex());
}

void CDlgVideoPageTab::OnAutoTurnClicked()
{
    if (m_bAutoTurn) {
        SetAutoTurn(false);
        return;
    }
    // The settings' OK switches the turning on; the button stays as it is until then.
    StyleTab(m_pAutoTurn, false);
    Send(kCommandPageTurnSettings);
}

void CDlgVideoPageTab::SetAutoTurn(bool on)
{
    m_bAutoTurn = on;
    // Stopping the old timer first serves both directions: switching off ends here, and switching
    // on again starts a full period with the setting as it is now.
    KillTimer(kTurnTimer);
    if (on) {
        // A setting of 0 was never chosen: the settings' first offer stands for it, so that
        // the pages do not race.
        const int seconds = g_AppInfo.bWatchAutoTime != 0 ? g_AppInfo.bWatchAutoTime
                                                          : kDefaultTurnSeconds;
        m_nTurnPeriodMs = CVideoPager::AutoTurnPeriodMs(uint8_t(seconds));
        SetTimer(kTurnTimer, m_nTurnPeriodMs);
    }
    StyleTab(m_pAutoTurn, on);
    m_pAutoTurn->SetWindowText(GetLangString(on ? Text::AutoTurnStop : Text::AutoTurnStart));
    // The new label can change the button's fitted width, which shifts everything to its right.
    resizeEvent(nullptr);
}

void CDlgVideoPageTab::OnTimer(UINT_PTR id)
{
    if (id != kTurnTimer) {
        CRoomPanel::OnTimer(id);
        return;
    }
    // Without a host both counts are 0, and the pager still decides the turn.
    const int ids = m_pHost ? m_pHost->PageIdCount() : 0;
    const int shown = m_pHost ? m_pHost->ShownVideoCount() : 0;
    switch (m_pager.AutoTurn(shown, ids)) {
    case CVideoPager::Turn::RestartFromStart:
        if (m_pHost)
            m_pHost->ReceiveVideosFrom(0);
        break;
    case CVideoPager::Turn::NextPage:
        ShowPage();
        if (m_pHost)
            m_pHost->ReceiveVideosFrom(m_pager.FirstIndex());
        break;
    case CVideoPager::Turn::None:
        break;
    }
}

// Looks among the tabs first, then the other three buttons; an id that is no button, such as
// IdTotal, gives nullptr.
CQvPngButton *CDlgVideoPageTab::Button(ControlId id) const
{
    for (size_t i = 0; i < kTabs.size(); ++i) {
        if (kTabs[i].id == id)
            return m_tabs[i];
    }
    switch (id) {
    case IdAutoTurn: return m_pAutoTurn;
    case IdPrevious: return m_pPrevious;
    case IdNext: return m_pNext;
    default: return nullptr;
    }
}

void CDlgVideoPageTab::PaintBackground(QPainter &painter)
{
    painter.fillRect(rect(), QColor(0xDD, 0xDD, 0xDD));
}

// Also called directly with nullptr after text changes, so the event must stay unused.
void CDlgVideoPageTab::resizeEvent(QResizeEvent *)
{
    // One row: the four tabs, the auto-turn button, then the page and its arrows.
    const bool english = CConfigManger::Instance().GetUiValue() == 1;
    const int h = Scaled(28);
    // Centred vertically, but kept at the top edge when the strip is lower than a button.
    const int y = std::max(0, (height() - h) / 2);
    int x = 0;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        // At scale 1 the English tabs are 50, 50, 50 and 44 wide with gaps of 2, so the auto-turn
        // button starts at 156 + 46 + 10 = 212; otherwise four tabs of 64 put it at 274.
        const int units = !english ? 32 : i < 3 ? 25 : 22;
        const int w = Scaled(units * 2);
        m_tabs[i]->setGeometry(x, y, w, h);
        x += w + Scaled(2);
    }
    x += Scaled(10);
    m_pAutoTurn->setGeometry(x, y, m_pAutoTurn->FitWidthToText(Scaled(80)), h);
    x += m_pAutoTurn->width() + Scaled(10);
    m_pPrevious->setGeometry(x, y, Scaled(28), h);
    x += Scaled(28) + Scaled(4);
    m_pPage->setGeometry(x, y, Scaled(36), h);
    x += Scaled(36) + Scaled(2);
    m_pTotal->setGeometry(x, y, Scaled(36), h);
    x += Scaled(36) + Scaled(2);
    m_pNext->setGeometry(x, y, Scaled(28), h);
}

void CDlgVideoPageTab::keyPressEvent(QKeyEvent *event)
{
    // Enter does not end the strip and Escape is swallowed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        // Accepting the event keeps Qt from passing the key on to the parent widget.
        event->accept();
        return;
    }
    CRoomPanel::keyPressEvent(event);
}
