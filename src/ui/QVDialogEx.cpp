/*
 * Keeps an off-screen layer, composes the background and the derived class's controls in it, and
 * pushes it to the screen. A full redraw resets the layer and repaints the background before
 * DrawChildControls runs; a partial one draws over the existing layer, so a full redraw must come
 * first. Losing activation starts a short timer whose expiry hides the dialog and its companion
 * and records the circumstances for TakeSelfHide. Showing the dialog again drops both the timer
 * and that record.
 */
#include "ui/QVDialogEx.h"

#include "foundation/ConfigManger.h"
#include "foundation/XAutoMutex.h"
#include "platform/Compositing.h"
#include "ui/DialogKeyFilter.h"
#include "ui/DlgCommon.h"
#include "ui/ToolkitMessages.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>

#include <utility>

namespace {

constexpr int kSampleSide = 10;

void ApplyShow(QWidget *window, int nCmdShow)
{
    if (!window)
        return;
    if (nCmdShow == SW_HIDE) {
        window->hide();
        return;
    }
    if (nCmdShow == SW_SHOWNOACTIVATE) {
        // The attribute is switched on for this one show and then put back, so later shows
        // activate as the window was set up to do.
        const bool before = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, before);
        return;
    }
    window->show();
    // Only a top-level window is raised and activated; a companion embedded in another window is
    // just shown.
    if (window->isWindow()) {
        window->raise();
        window->activateWindow();
    }
}

} // namespace

CQVDialogEx::CQVDialogEx(UINT nIDTemplate, QWidget *parent)
    : CWndT<QDialog>(parent, Qt::Tool | Qt::FramelessWindowHint), m_nIDTemplate(nIDTemplate)
{
    // Per-pixel transparency only where a compositing manager blends it. Without one the
    // window is opaque: its shape is cut from the layer and the layer's half-transparent
    // pixels (a dark overlay bar, the edges of rounded corners) are drawn over the plate's own
    // colour (black showed as dark corners).
    setAttribute(Qt::WA_TranslucentBackground, CompositingManagerRunning());
    setAttribute(Qt::WA_NoSystemBackground);
    CDialogKeyFilter::Add(this);
}

CQVDialogEx::~CQVDialogEx()
{
    CDialogKeyFilter::Remove(this);
}

BOOL CQVDialogEx::Create()
{
    if (m_bCreated)
        return TRUE;
    // Set before the initialisation runs, so a nested or later call returns TRUE at once and
    // OnInitDialog is not repeated, even if it returned FALSE.
    m_bCreated = true;
    return OnInitDialog();
}

BOOL CQVDialogEx::OnInitDialog()
{
    if (!m_pBackground && m_nBackgroundId != 0)
        m_pBackground = CConfigManger::Instance().LoadPNG(m_nBackgroundId);
    setGeometry(0, 0, 10, 10);
    return TRUE;
}

// Without loadNow only the id is stored; OnInitDialog or RenderBackground loads the image later,
// if no image is held by then.
void CQVDialogEx::SetBackgroundImage(UINT id, bool loadNow)
{
    m_nBackgroundId = id;
    if (loadNow)
        m_pBackground = CConfigManger::Instance().LoadPNGForDpi(id);
}

void CQVDialogEx::SetBackgroundImage(const QImage *image)
{
    m_pBackground = image && !image->isNull() ? image : nullptr;
}

BOOL CQVDialogEx::ShowWindow(int nCmdShow)
{
    const BOOL wasVisible = isVisible() ? TRUE : FALSE;
    ApplyShow(this, nCmdShow);
    ShowCompanionWindow(nCmdShow);
    return wasVisible;
}

void CQVDialogEx::ShowCompanionWindow(int nCmdShow)
{
    ApplyShow(m_pCompanion, nCmdShow);
}

void CQVDialogEx::RenderBackground()
{
    m_bLayerReady = true;
    m_surface.Reset(size());
    // The sample is made once and kept; only the layer is renewed on each call.
    if (!m_sample.isNull())
        return;
    if (!m_pBackground && m_nBackgroundId != 0)
        m_pBackground = CConfigManger::Instance().LoadPNG(m_nBackgroundId);
    m_sample = QImage(kSampleSide, kSampleSide, QImage::Format_ARGB32_Premultiplied);
    m_sample.fill(Qt::transparent);
    QPainter painter(&m_sample);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect target(0, 0, kSampleSide, kSampleSide);
    // The plain plate is drawn 2 pixels larger on each side, which keeps its frame lines out of
    // the sample. With an image, offset 0 squeezes the whole picture into 10 x 10 pixels, while an
    // offset of 20 cuts out the 10 x 10 pixels starting at (20, 20).
    if (!m_pBackground)
        PaintPlainBackground(painter, QRect(-2, -2, kSampleSide + 4, kSampleSide + 4));
    else if (m_nSampleOffset == 0)
        painter.drawImage(target, *m_pBackground);
    else
        painter.drawImage(target, *m_pBackground,
                          QRect(m_nSampleOffset, m_nSampleOffset, kSampleSide, kSampleSide));
}

void CQVDialogEx::PaintPlainBackground(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xD2, 0xD6, 0xDC), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.restore();
}

void CQVDialogEx::PaintChildToLayer(QWidget *child, const QImage *image, BYTE *dirtyFlag,
                                    bool keepBackground)
{
    // Only direct children qualify, because geometry() is relative to the parent and so matches
    // layer coordinates for them alone.
    if (!child || child->parentWidget() != this || Layer().isNull())
        return;
    const QRect rect = child->geometry();
    QPainter painter(&Layer());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode replaces the old pixels together with their alpha; blending would let earlier
    // half-transparent pictures show through. The patch reaches 2 pixels past the child, so a 40 x
    // 16 control at (20, 30) clears 44 x 20 pixels from (18, 28).
    if (!keepBackground && !m_sample.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(rect.adjusted(-2, -2, 2, 2)), m_sample, QRectF(2, 2, 2, 2));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (image && !image->isNull())
        painter.drawImage(rect, *image);
    if (dirtyFlag)
        *dirtyFlag = 0;
}

// The lock is held from the background to the push, so DrawChildControls in derived classes runs
// under it. The layer becomes ready only in RenderBackground, which is why a partial redraw before
// the first full one returns 0.
int CQVDialogEx::UpdateLayered(BOOL redraw, int alphaPercent)
{
    XAutoMutex lock(&m_dialogLock);
    if (redraw)
        RenderBackground();
    if (!m_bLayerReady || Layer().isNull())
        return 0;
    const BYTE alpha = CLayeredSurface::AlphaFromPercent(alphaPercent);
    if (redraw) {
        QPainter painter(&Layer());
        if (m_pBackground) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawImage(rect(), *m_pBackground);
        } else {
            PaintPlainBackground(painter, rect());
        }
    }
    DrawChildControls(redraw);
    return PushLayer(alpha, redraw);
}

// Both the style flag and the gate must be non-zero for anything to happen. WA_CLICKACTIVE neither
// stops nor starts the timer. With keep-with-parent set, the hide is skipped only if the
// activation went to the parent's top-level window; a null other still starts it.
void CQVDialogEx::OnActivate(UINT state, QWidget *other)
{
    if (!m_bHideOnDeactivate || !m_bHideGate)
        return;
    if (state == WA_ACTIVE) {
        KillTimer(kHideTimer);
    } else if (state == WA_INACTIVE) {
        QWidget *parent = parentWidget() ? parentWidget()->window() : nullptr;
        if (m_nKeepWithParent && other && other->window() == parent)
            return;
        m_pLostTo = other ? other->window() : nullptr;
        SetTimer(kHideTimer, kHideDelayMs);
    }
}

void CQVDialogEx::OnTimer(UINT_PTR id)
{
    if (id == kHideTimer && m_bHideOnDeactivate) {
        KillTimer(kHideTimer);
        // Recorded before ShowWindow, while the dialog is still visible; a dialog that is already
        // hidden leaves no new record.
        if (isVisible())
            m_selfHide = SelfHide{m_pLostTo, QCursor::pos(), std::chrono::steady_clock::now()};
        ShowWindow(SW_HIDE);
    }
}

std::optional<QPoint> CQVDialogEx::TakeSelfHide(const QWidget *window,
                                                std::chrono::milliseconds within)
{
    // The record is emptied before it is checked, so a query for the wrong window or one made too
    // late uses it up as well. The test for a null window matters because lostTo is itself null
    // when nothing took the activation or that window has since been destroyed.
    const std::optional<SelfHide> hide = std::exchange(m_selfHide, std::nullopt);
    if (!hide || !window || hide->lostTo != window
        || std::chrono::steady_clock::now() - hide->at > within)
        return std::nullopt;
    return hide->pointer;
}

void CQVDialogEx::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_surface.Paint(painter, testAttribute(Qt::WA_TranslucentBackground) ? QColor(Qt::transparent)
                                                                        : m_surface.BodyColor());
}

// Children are placed first because the redraw uses their geometry. Without a background image a
// resize does not redraw the layer; that is left to the next full update.
void CQVDialogEx::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutChildControls();
    if (m_pBackground)
        UpdateLayered(TRUE, m_nAlphaPercent);
}

void CQVDialogEx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_selfHide.reset();
    if (m_bHideOnDeactivate)
        KillTimer(kHideTimer);
}

void CQVDialogEx::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (m_bHideOnDeactivate)
        KillTimer(kHideTimer);
}

bool CQVDialogEx::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        OnActivate(WA_ACTIVE, nullptr);
    else if (event->type() == QEvent::WindowDeactivate)
        OnActivate(WA_INACTIVE, QApplication::activeWindow());
    return CWndT<QDialog>::event(event);
}

// isAncestorOf stays within one window, so widgets in a separate dialog parented to this one do
// not count as its own.
bool CQVDialogEx::IsOwnWidget(QObject *object) const
{
    if (object == this)
        return true;
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && isAncestorOf(widget);
}

// Qt sends ShortcutOverride ahead of the key press. Taking both keeps a swallowed key from
// triggering a shortcut as well as from reaching the widget. Keys for other windows pass through.
bool CQVDialogEx::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!CDlgCommon::IsSwallowedKey(key->key()) || !IsOwnWidget(watched))
        return false;
    event->accept();
    return true;
}
