/*
 * Shows the remote screen and passes local input back to it. A size message or a picture of a new
 * size goes through OnInitScrollbars, which sets the remote size, the page and the scroll
 * position; painting, scrolling and the mapping of pointer positions all work from those values.
 * Input goes the other way: the handlers refresh the enabled state of m_input from the control
 * mode, let it build a message, and Send hands that to the library. The library is reached through
 * the host, so before SetHost the window still paints but sends nothing.
 */
#include "video/DlgScreenPlay.h"

#include "video/ScreenFit.h"
#include "video/ScreenPlayHost.h"

#include "interfaces/IScreenShare.h"
#include "media/VideoFrame.h"
#include "media/VideoMessages.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "platform/Colorref.h"
#include "ui/QvPngButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

CDlgScreenPlay::CDlgScreenPlay(QWidget *parent)
    : CLayoutContentWnd(KindScreenView, parent), m_fitMode(g_AppInfo.bAutoScreen)
{
    // Tracking delivers moves with no button held, which remote control needs; keys arrive only
    // while the window has the focus, taken by a click.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_hBar->setObjectName(QStringLiteral("ScreenHScroll"));
    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_vBar->setObjectName(QStringLiteral("ScreenVScroll"));
    m_hBar->hide();
    m_vBar->hide();
    // A bar's arrow moves the picture by two pixels.
    m_hBar->setSingleStep(kLineStep);
    m_vBar->setSingleStep(kLineStep);
    // A bar reports an absolute position while ScrollBy takes a step, so the difference is passed:
    // from 100 to 102 gives 2.
    connect(m_hBar, &QScrollBar::valueChanged, this,
            [this](int value) { ScrollBy(value - m_scroll.x(), 0); });
    connect(m_vBar, &QScrollBar::valueChanged, this,
            [this](int value) { ScrollBy(0, value - m_scroll.y()); });
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("ScreenHint"));
    QPalette palette = m_hint->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(0x666666));
    m_hint->setPalette(palette);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->hide();
    m_refresh = new CQvPngButton(this, kIdRefresh);
    m_refresh->setObjectName(QStringLiteral("ScreenRefresh"));
    // The dialogs' white-captioned plate: over the dark view a bare caption is all a user
    // would find of the button.
    m_refresh->SetDialogFace(CQvPngButton::FacePrimary);
    m_refresh->hide();
    connect(m_refresh, &QAbstractButton::clicked, this, [this] {
        if (m_host)
            m_host->RelayoutRoom();
    });
    OnMessage(WM_SCREEN_REMOTE_SIZE, &CDlgScreenPlay::OnRemoteSize);
    OnMessage(WM_VIDEO_FRAME, &CDlgScreenPlay::OnPicture);
    // Comes last because it writes to the label and the button created above.
    UpdateTexts();
}

CDlgScreenPlay::~CDlgScreenPlay() = default;

void CDlgScreenPlay::UpdateTexts()
{
    m_hint->setText(GetLangString(2314));
    m_refresh->SetWindowText(GetLangString(2323));
    m_refresh->SetTipText(GetLangString(2323));
    PlaceHint();
    update();
}

// Asked for anew at each use and null until a host is set, so callers check the result.
IScreenShare *CDlgScreenPlay::Library() const
{
    return m_host ? m_host->RemoteControl() : nullptr;
}

LRESULT CDlgScreenPlay::OnRemoteSize(WPARAM wParam, LPARAM lParam)
{
    // No size: viewing ended, the last picture goes.
    if (wParam == 0 || lParam == 0)
        m_picture = QImage();
    OnInitScrollbars(int(wParam), int(lParam));
    return 1;
}

LRESULT CDlgScreenPlay::OnPicture(const Message &message)
{
    const CVideoFrame *frame = message.Data<CVideoFrame>();
    if (!frame || frame->image.isNull())
        return 0;
    // Pictures of an unchanged size skip OnInitScrollbars, which would throw the scroll position
    // back to the top left corner.
    m_picture = frame->image;
    // A picture of another size than announced names the size itself.
    if (m_picture.size() != m_remote)
        OnInitScrollbars(m_picture.width(), m_picture.height());
    update();
    return 1;
}

// The whole widget, with the area under visible bars included; OnInitScrollbars makes its
// deduction for the bars in m_page instead.
QSize CDlgScreenPlay::ViewSize() const
{
    return size();
}

void CDlgScreenPlay::OnInitScrollbars(int width, int height)
{
    // Until a size is known m_remote is Qt's invalid -1 x -1, so SetFitMode and HandleFullDlg
    // passing it on end here with nothing changed. A size of 0 x 0 does get through and leaves the
    // bars hidden.
    if (width < 0 || height < 0)
        return;
    m_hBar->hide();
    m_vBar->hide();
    m_remote = QSize(width, height);
    const QSize client = ViewSize();
    m_page = QSize(std::min(width, client.width()), std::min(height, client.height()));
    QV_LOG_DEBUG("OnInitScrollbars nWidth=%d nHeight=%d rcClient.Height=%d", width, height,
                 client.height());
    m_scroll = QPoint(0, 0);
    if (IScreenShare *library = Library())
        library->SetFitMode(m_fitMode);
    if (m_fitMode == 1) {
        // Example: a 1920 x 1080 screen in an 800 x 600 window needs both bars; the page becomes
        // 800 x 584, and the bars run from 0 to 1120 and from 0 to 496.
        const bool needH = client.width() < width;
        const bool needV = client.height() < height;
        if (needH && needV)
            m_page.setHeight(m_page.height() - kBarWidth);
        // Without the blockers, changing a range or value could call ScrollBy and repaint while
        // the bars are only half set up.
        const QSignalBlocker blockH(m_hBar);
        const QSignalBlocker blockV(m_vBar);
        m_hBar->setRange(0, std::max(0, width - m_page.width()));
        m_hBar->setPageStep(m_page.width());
        m_hBar->setValue(0);
        m_vBar->setRange(0, std::max(0, height - m_page.height()));
        m_vBar->setPageStep(m_page.height());
        m_vBar->setValue(0);
        m_hBar->setVisible(needH);
        m_vBar->setVisible(needV);
        PlaceBars();
    }
    update();
}

void CDlgScreenPlay::SetFitMode(std::uint8_t mode)
{
    // Stored first, because OnInitScrollbars reads it, hands it to the library and decides by it
    // whether bars are needed.
    m_fitMode = mode;
    if (Library())
        OnInitScrollbars(m_remote.width(), m_remote.height());
    update();
}

// Takes the same mode, view, remote size and scroll position as the picture rectangle in
// paintEvent; keep the two in step, or a click would miss the pixel seen under it.
std::optional<QPoint> CDlgScreenPlay::ClientToRemote(QPoint point) const
{
    return ScreenFit::ClientToRemote(m_fitMode, ViewSize(), m_remote, m_scroll, point);
}

void CDlgScreenPlay::HandleFullDlg(bool full)
{
    QV_LOG_DEBUG("CDlgScreenPlay::HandleFullDlg start");
    m_bFull = full;
    if (IScreenShare *library = Library())
        library->Paint(m_scroll.x(), m_scroll.y(), m_bFull ? 1 : 0);
    // Back from full screen with host state 2, the hint and the refresh button replace the bars;
    // otherwise they go and the view starts again at scroll position 0. resizeEvent checks the
    // hint too, so that resizing does not bring the bars back over it.
    if (!full && m_host && m_host->ScreenState() == 2) {
        m_hint->show();
        m_refresh->show();
        m_hBar->hide();
        m_vBar->hide();
        PlaceHint();
    } else {
        m_hint->hide();
        m_refresh->hide();
        OnInitScrollbars(m_remote.width(), m_remote.height());
    }
    // Painted at once: the library has drawn the new state when this returns.
    if (!rect().isEmpty())
        repaint();
    QV_LOG_DEBUG("CDlgScreenPlay::HandleFullDlg end");
}

void CDlgScreenPlay::ScrollBy(int dx, int dy)
{
    // Keeps the new position between 0 and remote size minus page: with 1920 remote, an 800 page
    // and position 1100, a step of 50 becomes 20. The inner max keeps the upper limit from falling
    // below the lower one, which std::clamp requires, when the page is larger than the screen.
    dx = std::clamp(dx, -m_scroll.x(), std::max(-m_scroll.x(), m_remote.width() - m_page.width() - m_scroll.x()));
    dy = std::clamp(dy, -m_scroll.y(), std::max(-m_scroll.y(), m_remote.height() - m_page.height() - m_scroll.y()));
    if (dx == 0 && dy == 0)
        return;
    m_scroll += QPoint(dx, dy);
    // The bars are set to the clamped position silently, as their signal would lead straight back
    // here.
    const QSignalBlocker blockH(m_hBar);
    const QSignalBlocker blockV(m_vBar);
    m_hBar->setValue(m_scroll.x());
    m_vBar->setValue(m_scroll.y());
    repaint();
}

void CDlgScreenPlay::PlaceBars()
{
    const int bar = Scaled(kBarWidth);
    // isVisibleTo also answers correctly while the window itself is not shown yet. With both bars
    // present each stops short of the corner they would share.
    const bool both = m_hBar->isVisibleTo(this) && m_vBar->isVisibleTo(this);
    m_hBar->setGeometry(0, height() - bar, width() - (both ? bar : 0), bar);
    m_vBar->setGeometry(width() - bar, 0, bar, height() - (both ? bar : 0));
}

void CDlgScreenPlay::PlaceHint()
{
    const QSize label(Scaled(300), Scaled(24));
    const QSize button(Scaled(80), Scaled(28));
    // The label ends at the middle line and the button follows 8 below: at height 600 and scale 1
    // the label starts at 276 and the button at 308. In a very low window the label stays at the
    // top edge.
    const int top = std::max(0, height() / 2 - label.height());
    m_hint->setGeometry((width() - label.width()) / 2, top, label.width(), label.height());
    m_refresh->setGeometry((width() - button.width()) / 2, top + label.height() + Scaled(8),
                           button.width(), button.height());
}

void CDlgScreenPlay::resizeEvent(QResizeEvent *event)
{
    CLayoutContentWnd::resizeEvent(event);
    // One to one, the bars follow the window: a window made smaller than the screen it shows
    // needs them to reach the rest, a larger one no more.
    if (m_fitMode == 1 && !m_remote.isEmpty() && !m_hint->isVisibleTo(this))
        OnInitScrollbars(m_remote.width(), m_remote.height());
    PlaceBars();
    PlaceHint();
}

void CDlgScreenPlay::paintEvent(QPaintEvent *)
{
    if (IScreenShare *library = Library()) {
        QV_LOG_DEBUG("执行CDlgScreenPlay::onpaint");
        library->Paint(m_scroll.x(), m_scroll.y(), m_bFull ? 1 : 0);
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    // Whatever the target leaves uncovered keeps the black fill.
    const QRect target = ScreenFit::PictureRect(m_fitMode, ViewSize(), m_remote, m_scroll);
    if (!target.isEmpty())
        painter.drawImage(target, m_picture);
}

void CDlgScreenPlay::Send(const std::optional<ScreenControlMessage> &message)
{
    IScreenShare *library = Library();
    if (!message || !library)
        return;
    // The struct is handed over as its raw bytes, so changing its layout changes what the library
    // receives.
    library->Send(reinterpret_cast<const std::uint8_t *>(&*message),
                  std::int32_t(sizeof(ScreenControlMessage)));
}

void CDlgScreenPlay::MouseMessage(std::uint16_t message, QPoint point)
{
    // The control mode can change between events, so it is read for each one. A point that maps to
    // no remote pixel is dropped.
    m_input.SetEnabled(GetControlMode() != 0);
    if (!m_input.IsEnabled())
        return;
    const std::optional<QPoint> remote = ClientToRemote(point);
    if (!remote)
        return;
    Send(m_input.Mouse(message, remote->x(), remote->y()));
}

void CDlgScreenPlay::mousePressEvent(QMouseEvent *event)
{
    const bool left = event->button() == Qt::LeftButton;
    if (left && GetControlMode() == 0 && m_host) {
        // Without control a press on the picture moves the room window.
        m_host->DragRoom();
        return;
    }
    // Any other button takes the focus as well, but only left and right are forwarded.
    setFocus(Qt::MouseFocusReason);
    if (left || event->button() == Qt::RightButton)
        MouseMessage(left ? ScreenControl::kLeftDown : ScreenControl::kRightDown,
                     event->position().toPoint());
}

void CDlgScreenPlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        MouseMessage(event->button() == Qt::LeftButton ? ScreenControl::kLeftUp
                                                       : ScreenControl::kRightUp,
                     event->position().toPoint());
}

// Qt delivers press, release, double click, release, so this stands in for the second press and
// the remote side still gets its release.
void CDlgScreenPlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        MouseMessage(event->button() == Qt::LeftButton ? ScreenControl::kLeftDouble
                                                       : ScreenControl::kRightDouble,
                     event->position().toPoint());
}

void CDlgScreenPlay::mouseMoveEvent(QMouseEvent *event)
{
    MouseMessage(ScreenControl::kMouseMove, event->position().toPoint());
}

void CDlgScreenPlay::wheelEvent(QWheelEvent *event)
{
    m_input.SetEnabled(GetControlMode() != 0);
    // Only the direction is passed on, not the amount: deltas of 120 and 240 both give true.
    Send(m_input.Wheel(event->angleDelta().y() > 0));
    event->accept();
}

bool CDlgScreenPlay::event(QEvent *event)
{
    // Every key reaches the controlled screen (Tab and Enter included) and none acts here.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // Handled ahead of the base class, where Tab would move the focus instead of arriving as a
        // key.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool down = event->type() == QEvent::KeyPress;
        m_input.SetEnabled(GetControlMode() != 0);
        // A held key repeats its press only, as the remote side expects.
        if (down || !key->isAutoRepeat())
            Send(m_input.Key(down, CScreenInput::VirtualKey(key->key())));
        event->accept();
        return true;
    }
    // Accepting the override makes Qt deliver the combination as a key press rather than fire a
    // local shortcut; without control, shortcuts keep working.
    if (event->type() == QEvent::ShortcutOverride && GetControlMode() != 0) {
        event->accept();
        return true;
    }
    return CLayoutContentWnd::event(event);
}
