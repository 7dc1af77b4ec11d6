/*
 * Keeps a row for each conference and scrolls by moving the rows inside this widget. m_rows holds
 * them by index and m_shown the indexes on display; LayoutAll and Filter rebuild m_shown, then
 * PlaceRows and UpdateScrollBar bring it to the screen. The scroll position m_nOffset is in
 * unscaled units and goes back to 0 whenever m_shown is rebuilt. A click on a join button ends in
 * OnEntryCommand, which looks the conference up and enters the room through the handler's
 * functions.
 */
#include "login/DlgConfListChild.h"

#include "ui/SkinScrollBar.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/SkinTheme.h"
#include "login/ConfListSearch.h"
#include "login/LoginTexts.h"
#include "platform/Colorref.h"
#include "ui/DlgCommon.h"
#include "ui/QvPngButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <climits>

namespace {

constexpr int kLineStep = 5;
constexpr int kWheelStep = 10;
constexpr int kScrollBarWidth = 18;
constexpr unsigned kScrollSkin = 96;
// Scroll codes of the bar's two ends.
constexpr int kScrollTop = 6;
constexpr int kScrollBottom = 7;

} // namespace

CDlgConfListChild::CDlgConfListChild(QWidget *parent)
    : CWndT<QWidget>(parent), m_pScroll(new CSkinScrollBar(Qt::Vertical, this))
{
    setWindowTitle(QStringLiteral("会议室子窗口"));
    setFocusPolicy(Qt::ClickFocus);
    CConfigManger &config = CConfigManger::Instance();
    m_scrollSkin = config.LoadBitmap(kScrollSkin);
    // The bar is given the address of the bitmap, so the bitmap is a member and not a local that
    // would be gone after the constructor.
    m_pScroll->SetBitmap(&m_scrollSkin);
    m_pScroll->hide();
    OnMessage(WM_VSCROLL, &CDlgConfListChild::OnVScroll);
    m_images = {config.LoadPNG(208), config.LoadPNGForDpi(228), config.LoadPNG(646),
                config.LoadPNG(648), config.LoadPNG(220)};
    OnMessage(WM_JOIN_CONF, [this](const Message &m) {
        OnJoinConf(uint32_t(m.wParam));
        return LRESULT(1);
    });
}

// Deletes the rows while the panel they were created in is still whole, before QWidget's
// destructor deals with the child widgets.
CDlgConfListChild::~CDlgConfListChild()
{
    RemoveAll();
}

ConfListRow *CDlgConfListChild::Entry(int index) const
{
    const auto it = m_rows.find(index);
    return it == m_rows.end() ? nullptr : it->second.get();
}

// Each entry owns seven command ids starting at 7 * index: entry 2 has 14 to 20, and dividing any
// of them by 7 gives 2 again. An index already in use has its row replaced; a negative index or a
// failed Create gives -1 and adds nothing.
int CDlgConfListChild::AddEntry(int index, uint32_t confId, uint16_t countB, uint16_t countA,
                                const QString &name)
{
    if (index < 0)
        return -1;
    auto row = std::make_unique<ConfListRow>();
    row->SetImages(m_images);
    if (!row->Create(7 * index, this))
        return -1;
    // SetText takes countA before countB, the reverse of this method's own parameters. Both have
    // the same type, so the compiler would not notice a swap.
    row->SetText(confId, name, countA, countB);
    if (ConfListRow *join = row.get(); join->JoinButton()) {
        // The click handler captures the id and not the row, so the row is looked up afresh at
        // each click.
        const int commandId = 7 * index + ConfListRow::PartJoin;
        connect(join->JoinButton(), &QAbstractButton::clicked, this,
                [this, commandId] { OnEntryCommand(commandId); });
    }
    // A new row stays hidden until LayoutAll or Filter puts its index into m_shown.
    row->ShowAll(false);
    m_rows[index] = std::move(row);
    return index;
}

// m_shown must be emptied together with the rows, because PlaceRows uses the row of each shown
// index without a null test.
void CDlgConfListChild::RemoveAll()
{
    m_rows.clear();
    m_shown.clear();
    m_nOffset = 0;
}

void CDlgConfListChild::LayoutAll()
{
    m_shown.clear();
    for (const auto &[index, row] : m_rows)
        m_shown.push_back(index);
    m_nOffset = 0;
    PlaceRows();
    UpdateScrollBar();
}

// Searches all rows and not just those on display, so shortening the text brings rows back.
void CDlgConfListChild::Filter(const QString &text)
{
    const CConfListSearch search(text);
    m_shown.clear();
    for (const auto &[index, row] : m_rows) {
        if (search.Matches(row->ConfId(), row->Name()))
            m_shown.push_back(index);
    }
    m_nOffset = 0;
    PlaceRows();
    UpdateScrollBar();
}

std::vector<ConfListRow *> CDlgConfListChild::ShownEntries() const
{
    std::vector<ConfListRow *> rows;
    for (int index : m_shown)
        rows.push_back(Entry(index));
    return rows;
}

void CDlgConfListChild::PlaceRows()
{
    // The height is brought back to unscaled units to match the row height. UpdateScrollBar makes
    // the same test, and the two must agree or the bar would cover the right end of the rows.
    const bool scroll = ConfListGeometry::NeedsScroll(int(m_shown.size()),
                                                      int(height() / g_fExchangePW));
    const int right = scroll ? width() - Scaled(kScrollBarWidth) : width();
    // All rows are hidden first, since a row that Filter has dropped is no longer in m_shown and
    // the loop below would not reach it.
    for (const auto &[index, row] : m_rows)
        row->ShowAll(false);
    int k = 0;
    for (int index : m_shown) {
        ConfListRow *row = Entry(index);
        // Once scrolled by exactly one row height, the first shown row lies one row above the
        // panel and the second has its top at 0.
        const int top = Scaled(ConfListGeometry::kRowHeight * k - m_nOffset);
        row->MoveTo(QRect(0, top, right, Scaled(ConfListGeometry::kRowHeight)));
        row->ShowAll(true);
        ++k;
    }
}

void CDlgConfListChild::UpdateScrollBar()
{
    const int rows = int(m_shown.size());
    if (!ConfListGeometry::NeedsScroll(rows, int(height() / g_fExchangePW))) {
        m_pScroll->hide();
    } else {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = ConfListGeometry::ScrollMax(rows);
        info.nPage = UINT(ConfListGeometry::kRowHeight);
        info.nPos = m_nOffset;
        m_pScroll->SetScrollInfo(info);
        const int w = Scaled(kScrollBarWidth);
        m_pScroll->setGeometry(width() - w, 0, w, height());
        m_pScroll->show();
        // The rows are created after the bar and would otherwise lie above it.
        m_pScroll->raise();
    }
}

// Clamps before moving, so callers may pass positions beyond either end. An unchanged position
// returns early and moves no row.
void CDlgConfListChild::ScrollTo(int position)
{
    const int clamped = ConfListGeometry::ClampPosition(position, int(m_shown.size()));
    if (clamped == m_nOffset)
        return;
    m_nOffset = clamped;
    PlaceRows();
    SCROLLINFO info;
    // Only the position is sent; range and page remain as UpdateScrollBar set them.
    info.fMask = SIF_POS;
    info.nPos = m_nOffset;
    m_pScroll->SetScrollInfo(info);
    update();
}

LRESULT CDlgConfListChild::OnVScroll(const Message &message)
{
    int target = m_nOffset;
    switch (LOWORD(message.wParam)) {
    case SB_LINEUP:
        target -= Scaled(kLineStep);
        break;
    case SB_LINEDOWN:
        target += Scaled(kLineStep);
        break;
    case SB_PAGEUP:
        target -= ConfListGeometry::kRowHeight;
        break;
    case SB_PAGEDOWN:
        target += ConfListGeometry::kRowHeight;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The bar's own record holds the whole track position.
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        m_pScroll->GetScrollInfo(info);
        // A negative track position means falling back to the message itself, whose upper word has
        // 16 bits and so ends at 65535.
        target = info.nTrackPos >= 0 ? info.nTrackPos : int(HIWORD(message.wParam));
        break;
    }
    case kScrollTop:
        target = 0;
        break;
    case kScrollBottom:
        // Relies on ScrollTo to cut this down to the last valid position.
        target = INT_MAX;
        break;
    default:
        return 0;
    }
    ScrollTo(target);
    setFocus();
    return 0;
}

// Returns what enterRoom returned, or -1 when nothing was entered. The busy mark is taken back on
// the failing paths and stays on after a successful entry.
int CDlgConfListChild::OnEntryCommand(int commandId)
{
    if (commandId < 1 || commandId > kMaxCommandId)
        return -1;
    ConfListRow *row = Entry(commandId / 7);
    if (!row)
        return -1;
    row->SetBusy(true);
    // enterRoom below takes no id. This lookup is the only call that tells the handler which
    // conference is meant, so it has to come first.
    const ST_CONF_ITEM *conf = m_handler.findConf ? m_handler.findConf(row->ConfId()) : nullptr;
    if (!conf) {
        row->SetBusy(false);
        return -1;
    }
    if (conf->joinable == 0) {
        if (m_handler.showMessage)
            m_handler.showMessage(GetLangString(kTextCannotJoin));
        row->SetBusy(false);
        return -1;
    }
    // Comes after the checks, so a refused join leaves the tray icon in place.
    if (m_handler.beforeEnter)
        m_handler.beforeEnter();
    const int result = m_handler.enterRoom ? m_handler.enterRoom() : -1;
    // The handler may have closed the list (and this panel with it) by now.
    if (result == -1 && Entry(commandId / 7) == row)
        row->SetBusy(false);
    return result;
}

// The id need not belong to a row: a conference the handler does not find is entered directly by
// its id.
void CDlgConfListChild::OnJoinConf(uint32_t confId)
{
    if (m_handler.findConf && m_handler.findConf(confId)) {
        if (m_handler.enterRoom)
            m_handler.enterRoom();
    } else if (m_handler.enterRoomDirect) {
        m_handler.enterRoomDirect(confId);
    }
}

void CDlgConfListChild::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const COLORREF fill = g_SkinColors.clrListBk ? g_SkinColors.clrListBk : RGB(255, 255, 255);
    painter.fillRect(rect(), ColorFromRef(fill));
}

void CDlgConfListChild::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A panel of another size needs both steps again: the rows take their width from it, and its
    // height decides whether there is a bar.
    m_nOffset = ConfListGeometry::ClampPosition(m_nOffset, int(m_shown.size()));
    PlaceRows();
    UpdateScrollBar();
}

void CDlgConfListChild::wheelEvent(QWheelEvent *event)
{
    // Only the sign counts: a delta of 120 and one of 15 scroll by the same step, and 0 does
    // nothing.
    const int delta = event->angleDelta().y();
    if (delta > 0)
        ScrollTo(m_nOffset - Scaled(kWheelStep));
    else if (delta < 0)
        ScrollTo(m_nOffset + Scaled(kWheelStep));
    event->accept();
}

void CDlgConfListChild::keyPressEvent(QKeyEvent *event)
{
    if (CDlgCommon::IsSwallowedKey(event->key())) {
        // Accepting ends the key here; QWidget's own handler would pass it on to the parent
        // window.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CDlgConfListChild::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    QWidget::mousePressEvent(event);
}
