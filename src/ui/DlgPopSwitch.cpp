/*
 * Keeps text buttons in a column and paints them itself onto a layered picture: m_items owns them
 * in display order, m_idMap finds them by id, and m_pending holds removed ones until a timer frees
 * them. SizeToContent reads the stored width and row count, so ComputeWidth and UpdateLayout or
 * SetLayoutCount have to come before it. A button's notify message marks it dirty and repaints it;
 * its click message becomes a message to the owner or the document tab window, after which the
 * panel normally hides. Nested calls enter m_panelLock again, so it must be recursive.
 */
#include "ui/DlgPopSwitch.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/XAutoMutex.h"
#include "ui/ButtonCheck.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitRoom.h"
#include "ui/ToolkitTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include <algorithm>

namespace {

// Drops the fraction instead of rounding, so 13.75 becomes 13. Rows and divider lines both use it,
// which keeps them in step at fractional scales.
int Trunc(double v)
{
    return static_cast<int>(v);
}

double Scale()
{
    return g_fExchangePW;
}

// The plain check mark drawn when the skin has none.
void PaintTick(QPainter &painter, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the box but stays at least 1.5 wide: a box 15 high gives about 2.1.
    painter.setPen(QPen(color, std::max(1.5, box.height() / 7.0), Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    const QPointF a(box.left() + box.width() * 0.25, box.top() + box.height() * 0.55);
    const QPointF b(box.left() + box.width() * 0.45, box.top() + box.height() * 0.8);
    const QPointF c(box.left() + box.width() * 0.78, box.top() + box.height() * 0.22);
    painter.drawPolyline(QList<QPointF>{a, b, c});
    painter.restore();
}

} // namespace

// The order of the tests is the rule. In mode 4 a checked item stays highlighted even when
// disabled, because that mode draws no tick to show the check; otherwise disabled wins over
// hovered.
CDlgPopSwitch::TextColor CDlgPopSwitch::ChooseTextColor(int mode, bool checked, bool enabled,
                                                        bool hovered)
{
    if (mode == 4 && checked)
        return TextHighlight;
    if (!enabled)
        return TextDisabled;
    return hovered ? TextHighlight : TextNormal;
}

QRect CDlgPopSwitch::RowRect(int mode, int clientWidth, int row)
{
    const int left = Trunc((mode == 3 ? 30 : 14) * Scale());
    const int right = clientWidth - Trunc(13 * Scale());
    // The row offset is scaled as a whole and then cut, so rounding errors do not add up down the
    // column. At scale 1.25, row 3 starts at 13 + 142 = 155, where cutting 38 * 1.25 first would
    // give 13 + 141.
    const int top = Trunc(11 * Scale()) + Trunc(38 * row * Scale());
    const int bottom = top + Trunc(20 * Scale());
    // QRect takes its corner points as inclusive, hence the two subtractions. At scale 1 a client
    // width of 109 gives x 14 to 95, a row 82 wide.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int CDlgPopSwitch::PanelHeight(int rows)
{
    // A negative count is treated as no rows. Three rows give 38 * 3 + 4 = 118 units before
    // scaling.
    return Scaled(38 * std::max(rows, 0) + 4);
}

float CDlgPopSwitch::WidthForTexts(const std::vector<float> &textWidths)
{
    // The margin is the 14 left and 13 right that RowRect keeps free outside mode 3. At scale 1
    // the text part starts at 109 - 27 = 82; a text of 100 raises it to 105 and the result to 132,
    // while an empty list gives 109.
    const float margin = float(Trunc(27 * Scale()));
    float width = float(Trunc(109 * Scale())) - margin;
    for (float w : textWidths)
        width = std::max(width, w + 5);
    return width + margin;
}

CDlgPopSwitch::CDlgPopSwitch(QWidget *parent)
    : CQVDialogEx(kTemplateId, parent), m_fPanelWidth(float(109 * Scale()))
{
    // A window manager may map a window it does not give the focus to beneath the focused one;
    // the panel belongs on top of the room that opened it for the moment it is up.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    OnMessage(WM_POPBUTTON_NOTIFY, &CDlgPopSwitch::OnButtonNotify);
    OnMessage(WM_POPBUTTON_CLICK, &CDlgPopSwitch::OnButtonClick);
}

CDlgPopSwitch::~CDlgPopSwitch()
{
    RemoveAllItems();
}

BOOL CDlgPopSwitch::OnInitDialog()
{
    SetStyleFlag(1);
    CQVDialogEx::OnInitDialog();
    m_font = QFont(QStringLiteral("微软雅黑"));
    // Qt rejects a pixel size of zero or less, so a very small scale is held at 1.
    m_font.setPixelSize(std::max(1, Trunc(12 * Scale())));
    m_clrNormal = QColor(0, 0, 0);
    if (!m_pCheckImage)
        m_pCheckImage = CConfigManger::Instance().LoadPNG(kCheckImageId);
    // Builds the first picture in full; later button notifications repaint just the dirty buttons
    // on top of it.
    UpdateLayered(TRUE, 255);
    return TRUE;
}

// The button has two owners by design: this panel as its Qt parent and the unique_ptr in m_items.
// Deleting it through the unique_ptr also takes it off the parent's child list, so it is not
// deleted twice. Callers hold m_panelLock.
CButtonCheck *CDlgPopSwitch::NewButton(UINT id, const QString &text, int ctrlId)
{
    auto button = std::make_unique<CButtonCheck>(this, ctrlId);
    // A placeholder size; LayoutChildControls gives the button its real row.
    button->setGeometry(0, 0, 20, 20);
    button->setText(text);
    button->SetSubFlag(1);
    button->SetClickNotify(1);
    button->SetState(id);
    button->show();
    CButtonCheck *raw = button.get();
    m_items.push_back(std::move(button));
    m_idMap.emplace(id, raw); // a repeated id keeps the first button in the map
    return raw;
}

// Starts no width timer, unlike AddItemEx, so a caller that needs the new width calls ComputeWidth
// itself.
void CDlgPopSwitch::AddItem(UINT id, const QString &text)
{
    XAutoMutex lock(&m_panelLock);
    NewButton(id, text, kItemCtrlId);
}

void CDlgPopSwitch::AddItemEx(UINT id, const QString &text, BYTE check, BYTE stayChecked)
{
    XAutoMutex lock(&m_panelLock);
    // Stopping and restarting the timer around the insertion merges a run of additions into one
    // measurement, 100 ms after the last of them.
    KillTimer(kWidthTimer);
    CButtonCheck *button = NewButton(id, text, kItemExCtrlId);
    if (check)
        button->SetCheck(1);
    if (stayChecked)
        button->SetStayChecked(1);
    SetTimer(kWidthTimer, kWidthDelayMs);
}

void CDlgPopSwitch::RemoveItem(UINT id)
{
    XAutoMutex lock(&m_panelLock);
    auto found = m_idMap.find(id);
    if (found != m_idMap.end()) {
        KillTimer(kWidthTimer);
        CButtonCheck *button = found->second;
        m_idMap.erase(found);
        auto it = std::find_if(m_items.begin(), m_items.end(),
                               [button](const auto &item) { return item.get() == button; });
        if (it != m_items.end()) {
            // The button is parked, not destroyed, so a removal made while that button is still
            // handling an event does not delete it under its own call. It leaves m_items at once
            // and is therefore no longer laid out or painted; the pending timer frees it.
            m_pending.push_back(std::move(*it));
            m_items.erase(it);
        }
        SetTimer(kPendingTimer, kPendingDelayMs);
    }
    SetTimer(kWidthTimer, kWidthDelayMs);
}

// Destroys the buttons at once, the parked ones included, without the delay RemoveItem gives. It
// must not be called while one of them is still handling an event.
void CDlgPopSwitch::RemoveAllItems()
{
    XAutoMutex lock(&m_panelLock);
    while (!m_items.empty())
        m_items.pop_back();
    m_idMap.clear();
    m_pending.clear();
}

void CDlgPopSwitch::EnableItem(UINT id, bool enable)
{
    XAutoMutex lock(&m_panelLock);
    if (CButtonCheck *button = FindItem(id))
        button->EnableWindow(enable);
}

void CDlgPopSwitch::EnableAllItems(bool enable)
{
    XAutoMutex lock(&m_panelLock);
    for (const auto &button : m_items)
        button->EnableWindow(enable);
}

void CDlgPopSwitch::SetItemCheck(UINT id, bool check)
{
    XAutoMutex lock(&m_panelLock);
    if (CButtonCheck *button = FindItem(id))
        button->SetCheck(check ? 1 : 0);
}

void CDlgPopSwitch::SetItemText(UINT id, const QString &text)
{
    XAutoMutex lock(&m_panelLock);
    if (CButtonCheck *button = FindItem(id))
        button->SetWindowText(text);
}

bool CDlgPopSwitch::HasItem(UINT id)
{
    XAutoMutex lock(&m_panelLock);
    return m_idMap.count(id) != 0;
}

CButtonCheck *CDlgPopSwitch::FindItem(UINT id) const
{
    auto found = m_idMap.find(id);
    return found == m_idMap.end() ? nullptr : found->second;
}

std::vector<CButtonCheck *> CDlgPopSwitch::Items() const
{
    std::vector<CButtonCheck *> items;
    for (const auto &button : m_items)
        items.push_back(button.get());
    return items;
}

void CDlgPopSwitch::UpdateLayout()
{
    XAutoMutex lock(&m_panelLock);
    // The row count set here drives the panel height, the divider lines and the way the background
    // is drawn. LayoutChildControls takes the same lock again on this thread.
    m_nRowCount = int(m_idMap.size());
    LayoutChildControls();
}

// Lets the caller fix the row count independently of the items held, for the height and the
// dividers; the buttons are still placed one per row in m_items order.
void CDlgPopSwitch::SetLayoutCount(int rows)
{
    m_nRowCount = rows;
    LayoutChildControls();
}

void CDlgPopSwitch::ShowPanel(int nCmdShow)
{
    // The 1900 ms timer starts for SW_SHOW alone; another show command leaves an auto-hide panel
    // up until something else hides it.
    if (m_bAutoHide && nCmdShow == SW_SHOW)
        SetTimer(kAutoHideTimer, kAutoHideMs);
    ShowWindow(nCmdShow);
}

// Texts measured as the panel paints them: on its layer picture, whose resolution can differ
// from the screen's.
QFontMetricsF CDlgPopSwitch::LayerMetrics()
{
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetricsF(ToolkitTheme::DefaultFont(), &device);
}

int CDlgPopSwitch::LongestItemText() const
{
    const QFontMetricsF metrics = LayerMetrics();
    qreal longest = 0;
    for (const auto &button : m_items)
        longest = std::max(longest, metrics.horizontalAdvance(button->text()));
    // Rounded up so that a fractional width such as 80.2 gets 81 pixels and is not cut.
    return int(std::ceil(longest));
}

// Updates the stored width without resizing the window; SizeToContent applies it.
void CDlgPopSwitch::ComputeWidth()
{
    XAutoMutex lock(&m_panelLock);
    const QFontMetricsF metrics = LayerMetrics();
    std::vector<float> widths;
    for (const auto &button : m_items)
        widths.push_back(float(metrics.horizontalAdvance(button->text())));
    m_fPanelWidth = WidthForTexts(widths);
}

void CDlgPopSwitch::SizeToContent()
{
    resize(Trunc(m_fPanelWidth), PanelHeight(m_nRowCount));
}

void CDlgPopSwitch::LayoutChildControls()
{
    XAutoMutex lock(&m_panelLock);
    int row = 0;
    for (const auto &button : m_items) {
        // Rows follow the window's current width, not m_fPanelWidth, so a layout done before
        // SizeToContent uses the old width.
        button->setGeometry(RowRect(m_nMode, width(), row++));
        button->SetDirty(true);
        button->update();
    }
}

void CDlgPopSwitch::DrawBackground(QPainter &painter)
{
    const QImage *image = GetBackgroundImage();
    const int w = width();
    const int h = height();
    if (!image) {
        PaintPlainBackground(painter, rect());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_nRowCount == 2) {
        painter.drawImage(QRect(0, 0, w, h), *image);
        return;
    }
    // The picture is cut into three bands: the top and bottom keep their height c and the middle
    // one stretches to fill the rest, so the edges are not distorted vertically. At scale 1 a
    // panel 118 high is drawn as 10, 98 and 10. The same c is used in source and target.
    const int c = Trunc(10 * Scale());
    const int iw = image->width();
    const int ih = image->height();
    painter.drawImage(QRect(0, 0, w, c), *image, QRect(0, 0, iw, c));
    painter.drawImage(QRect(0, c, w, h - 2 * c), *image, QRect(0, c, iw, ih - 2 * c));
    painter.drawImage(QRect(0, h - c, w, c), *image, QRect(0, ih - c, iw, c));
}

// With redraw set, the background, dividers and buttons are painted anew; without it the old
// picture stays and DrawChildControls replaces the dirty buttons. Returns 0 when there is no
// layer. The panel lock is taken before the dialog lock, and code that needs both must keep that
// order.
int CDlgPopSwitch::UpdateLayered(BOOL redraw, int alphaPercent)
{
    XAutoMutex panelLock(&m_panelLock);
    XAutoMutex dialogLock(&m_dialogLock);
    if (redraw)
        RenderBackground();
    if (Layer().isNull())
        return 0;
    const BYTE alpha = CLayeredSurface::AlphaFromPercent(alphaPercent);
    // This block also ends the painter's life: a QImage takes one active painter at a time, and
    // DrawChildControls opens its own on the same layer.
    if (redraw) {
        QPainter painter(&Layer());
        DrawBackground(painter);
        if (m_nRowCount > 1) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(199, 199, 199, 0x90), 0.5 * Scale()));
            const double right = width() - 23.2 * Scale();
            for (int i = 0; i < m_nRowCount - 1; ++i) {
                // Dividers use the row step of 38, so they fall in the gaps: at scale 1 row 0 ends
                // at 31, the line is at 39 and row 1 starts at 49. There is one line fewer than
                // there are rows.
                const double y = Trunc(39 * Scale()) + Trunc(38 * i * Scale());
                painter.drawLine(QPointF(21 * Scale(), y), QPointF(right, y));
            }
        }
    }
    DrawChildControls(redraw);
    return PushLayer(alpha, redraw);
}

void CDlgPopSwitch::DrawChildControls(BOOL redrawAll)
{
    if (Layer().isNull())
        return;
    QPainter painter(&Layer());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFont font = ToolkitTheme::DefaultFont();
    painter.setFont(font);
    for (const auto &button : m_items) {
        if (!redrawAll && !button->IsDirty())
            continue;
        const QRect rect = button->geometry();
        if (!redrawAll && !GetSample().isNull()) {
            // In a partial repaint the old text is still in the layer. Source mode replaces the
            // pixels, alpha included, with a stretched piece of the sample; blending a translucent
            // sample would let the old text show through.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRectF(rect.adjusted(-2, -2, 2, 2)), GetSample(),
                              QRectF(1, 2, 1, 2));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        const bool checked = button->GetCheck() != 0;
        const TextColor which =
            ChooseTextColor(m_nMode, checked, button->isEnabled(), button->GetSubState() != 0);
        const QColor color = which == TextHighlight ? m_clrHighlight
                             : which == TextDisabled ? m_clrDisabled
                                                     : m_clrNormal;
        painter.setPen(color);
        const Qt::Alignment align =
            (m_nMode == 3 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
        // Text wider than the row ends in an ellipsis, which happens when the panel is narrower
        // than ComputeWidth asked for.
        const QString shown =
            painter.fontMetrics().elidedText(button->text(), Qt::ElideRight, rect.width());
        painter.drawText(rect, int(align) | Qt::TextSingleLine, shown);
        if (m_nMode != 4 && checked) {
            const QRectF box(5 * Scale(), rect.top() + (rect.height() - 19 * Scale()) / 2,
                             20 * Scale(), 15 * Scale());
            if (m_pCheckImage && !m_pCheckImage->isNull())
                painter.drawImage(box, *m_pCheckImage);
            else
                PaintTick(painter, box, m_clrHighlight);
        }
        button->SetDirty(false);
    }
}

LRESULT CDlgPopSwitch::OnButtonNotify(WPARAM wParam, LPARAM lParam)
{
    // An auto-hide panel ignores button notifications and keeps its picture as it was.
    if (m_bAutoHide || (wParam != kItemCtrlId && wParam != kItemExCtrlId))
        return 1;
    {
        XAutoMutex lock(&m_panelLock);
        if (CButtonCheck *button = FindItem(UINT(lParam)))
            button->SetDirty(true);
    }
    UpdateLayered(FALSE, 255);
    return 1;
}

LRESULT CDlgPopSwitch::OnButtonClick(WPARAM wParam, LPARAM lParam)
{
    const UINT item = UINT(lParam);
    if (wParam == kItemExCtrlId) {
        IToolkitRoom *room = ToolkitRoom::Get();
        // SendMessage returns after the tab window has handled the activation, so the panel is
        // still up while that handler runs.
        if (room && room->GetDocTabWindow())
            ::SendMessage(room->GetDocTabWindow(), WM_DOCTAB_NOTIFY, DOCTAB_ACTIVATE, LPARAM(item));
        ShowPanel(SW_HIDE);
        if (m_nMode == -1 && parentWidget())
            parentWidget()->hide();
        return 1;
    }
    // m_pOwner is a QPointer and turns null when the owner is destroyed, so a late click posts
    // nothing.
    if (wParam != kItemCtrlId || !m_pOwner)
        return 1;
    // Messages can be posted only to an owner that is also a CWndCore; for another widget, or
    // another mode, the click just goes on to the hiding step.
    auto *owner = dynamic_cast<CWndCore *>(m_pOwner.data());
    if (owner) {
        if (m_nMode == 1 || m_nMode == 2 || m_nMode == 4)
            owner->PostMessage(WM_ITEM_REFRESH, WPARAM(m_nMode), LPARAM(item));
        else if (m_nMode == 3)
            owner->PostMessage(WM_COMMAND, LOWORD(item), 0);
    }
    IToolkitRoom *room = ToolkitRoom::Get();
    if (!room || !room->KeepsPopPanelOpen(m_pOwner))
        ShowPanel(SW_HIDE);
    return 1;
}

void CDlgPopSwitch::OnTimer(UINT_PTR id)
{
    // Each timer handled here is stopped first, which makes it fire once per SetTimer. The id then
    // goes on to the base class in every case.
    switch (id) {
    case kAutoHideTimer:
        KillTimer(kAutoHideTimer);
        // The flag is tested again because SetAutoHide may have cleared it after the timer was
        // started.
        if (m_bAutoHide) {
            ShowPanel(SW_HIDE);
            if (m_pOwner)
                m_pOwner->setFocus();
        }
        break;
    case kWidthTimer:
        KillTimer(kWidthTimer);
        ComputeWidth();
        break;
    case kPendingTimer: {
        KillTimer(kPendingTimer);
        XAutoMutex lock(&m_panelLock);
        m_pending.clear();
        break;
    }
    default:
        break;
    }
    CQVDialogEx::OnTimer(id);
}
