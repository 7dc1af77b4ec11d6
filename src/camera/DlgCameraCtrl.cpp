/*
 * Runs a row of camera buttons that act on press and release instead of on click. An event filter
 * on the buttons turns a left press into an immediate request and a repeat timer, and a left
 * release into a stop. The held action in m_action links the press, the timer and the release.
 * Requests carry the media id current at the time of sending and leave through the handler set by
 * the owner. The close button merely notifies the parent.
 */
#include "camera/DlgCameraCtrl.h"

#include "camera/CameraAction.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "platform/Colorref.h"
#include "ui/QvPngButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr COLORREF kBackground = 0x616161;

// One button of the strip. The table drives creation, event lookup and layout, so a new row
// appears in all three.
struct ButtonRow
{
    int id;
    int action; // -1: closes the strip
    unsigned image;   // skin image
    unsigned pressed; // skin image while held down
};

// Left to right.
const ButtonRow kButtons[] = {
    {CDlgCameraCtrl::IDC_UP, kCameraUp, 10908, 10910},
    {CDlgCameraCtrl::IDC_DOWN, kCameraDown, 10912, 10914},
    {CDlgCameraCtrl::IDC_LEFT, kCameraLeft, 10916, 10918},
    {CDlgCameraCtrl::IDC_RIGHT, kCameraRight, 10920, 10922},
    {CDlgCameraCtrl::IDC_ZOOM_B, kCameraZoomB, 10924, 10926},
    {CDlgCameraCtrl::IDC_ZOOM_A, kCameraZoomA, 10928, 10930},
    {CDlgCameraCtrl::IDC_CLOSE, -1, 10932, 10934},
};

const ButtonRow *FindRow(int id)
{
    for (const ButtonRow &row : kButtons) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

} // namespace

CDlgCameraCtrl::CDlgCameraCtrl(QWidget *parent) : CWndT<QWidget>(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorFromRef(kBackground));
    pal.setColor(QPalette::Button, ColorFromRef(kBackground));
    setPalette(pal);

    for (const ButtonRow &row : kButtons) {
        auto *button = new CQvPngButton(this, row.id);
        // The event filter finds the button's row through this name, so it must stay the plain id
        // number.
        button->setObjectName(QString::number(row.id));
        button->setFocusPolicy(Qt::NoFocus);
        button->m_clrBackground = kBackground;
        button->LoadImages(row.image, row.pressed, row.image, row.image);
        // The filter sees mouse events before the button does, which gives the strip the press
        // itself and not just the click.
        button->installEventFilter(this);
        m_buttons[row.id] = button;
        if (row.action < 0)
            connect(button, &QAbstractButton::clicked, this, [this] { OnClose(); });
    }
}

// The window is kept as a plain pointer and passed back on close. Changing the target while a
// button is held sends the following repeats and the stop to the new media id.
void CDlgCameraCtrl::SetTarget(std::uint16_t mediaId, QWidget *videoWindow)
{
    m_mediaId = mediaId;
    m_videoWindow = videoWindow;
}

QWidget *CDlgCameraCtrl::GetDlgItem(int id) const
{
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

QSize CDlgCameraCtrl::sizeHint() const
{
    const int h = Scaled(27);
    // Seven buttons at 4:3 plus a margin: unscaled, 7 * 27 * 12 / 9 + 8 = 260 wide.
    return {static_cast<int>(std::size(kButtons)) * h * 12 / 9 + Scaled(8), h};
}

bool CDlgCameraCtrl::eventFilter(QObject *watched, QEvent *event)
{
    // Qt reports the second press of a quick pair as a double click; without that case the camera
    // would ignore it.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const ButtonRow *row = FindRow(watched->objectName().toInt());
        if (mouse->button() == Qt::LeftButton && row && row->action >= 0)
            OnActionDown(row->action);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // Qt delivers the release to the button that was pressed even if the pointer has left it,
        // so the stop still goes out.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            OnButtonUp();
    } else if (event->type() == QEvent::KeyPress) {
        // Swallowed here so that these keys cannot work a button.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter
            || key == Qt::Key_Space)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CDlgCameraCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        OnButtonUp();
    QWidget::mouseReleaseEvent(event);
}

void CDlgCameraCtrl::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter
        || key == Qt::Key_Space) {
        // Accepting the event keeps the key from travelling on to the parent.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CDlgCameraCtrl::OnActionDown(int action)
{
    m_action = action;
    // The timer covers the repeats; the first request goes out at once, without waiting 100 ms.
    SetTimer(kRepeatTimer, kRepeatMs);
    Request(action);
}

void CDlgCameraCtrl::OnButtonUp()
{
    if (m_action != -1)
        KillTimer(kRepeatTimer);
    m_action = -1;
    // Stop is sent even when no action was held, for example on a release over the close button or
    // the bare strip.
    Request(kCameraStop);
}

void CDlgCameraCtrl::OnTimer(UINT_PTR id)
{
    // The second test drops a tick that arrives after the release.
    if (id == kRepeatTimer && m_action != -1)
        Request(m_action);
}

void CDlgCameraCtrl::OnClose()
{
    // Without a CWndCore parent the click has no effect. The strip does not hide itself here.
    if (auto *owner = dynamic_cast<CWndCore *>(parentWidget()))
        owner->SendMessage(WM_CLOSE_CAMERA_CTRL, reinterpret_cast<WPARAM>(m_videoWindow), 0);
}

void CDlgCameraCtrl::Request(int action)
{
    if (m_request)
        m_request(m_mediaId, action);
    else
        QV_LOG_WARN("camera strip has no request handler (media %u, action %d)",
                    unsigned(m_mediaId), action);
}

void CDlgCameraCtrl::resizeEvent(QResizeEvent *event)
{
    const int h = height();
    const int w = h * 12 / 9;
    const int count = static_cast<int>(std::size(kButtons));
    // Centres the row: a strip of 260 by 27 has buttons 36 wide, 252 together, and starts at x =
    // 4.
    int x = (width() - w * count) / 2;
    for (const ButtonRow &row : kButtons) {
        m_buttons[row.id]->setGeometry(x, 0, w, h);
        x += w;
    }
    QWidget::resizeEvent(event);
}

void CDlgCameraCtrl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ColorFromRef(kBackground));
}
