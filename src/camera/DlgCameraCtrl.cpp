#include "camera/DlgCameraCtrl.h"

#include "camera/CameraAction.h"
#include "camera/CameraGlyph.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "platform/Colorref.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr COLORREF kBackground = 0x616161;
const QColor kInk(0xE6, 0xE6, 0xE6);

struct ButtonRow
{
    int id;
    int action; // -1: closes the strip
    CameraGlyph::Shape shape;
    // Skin image; 0 until the skin names one.
    unsigned image;
};

// Left to right.
const ButtonRow kButtons[] = {
    {CDlgCameraCtrl::IDC_UP, kCameraUp, CameraGlyph::Shape::Up, 0},
    {CDlgCameraCtrl::IDC_DOWN, kCameraDown, CameraGlyph::Shape::Down, 0},
    {CDlgCameraCtrl::IDC_LEFT, kCameraLeft, CameraGlyph::Shape::Left, 0},
    {CDlgCameraCtrl::IDC_RIGHT, kCameraRight, CameraGlyph::Shape::Right, 0},
    {CDlgCameraCtrl::IDC_ZOOM_B, kCameraZoomB, CameraGlyph::Shape::ZoomIn, 0},
    {CDlgCameraCtrl::IDC_ZOOM_A, kCameraZoomA, CameraGlyph::Shape::ZoomOut, 0},
    {CDlgCameraCtrl::IDC_CLOSE, -1, CameraGlyph::Shape::Close, 0},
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
        auto *button = new QPushButton(this);
        button->setObjectName(QString::number(row.id));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: %1; }"
                                             " QPushButton:pressed { background: %2; }")
                                  .arg(ColorFromRef(kBackground).name(),
                                       ColorFromRef(kBackground).darker(130).name()));
        button->installEventFilter(this);
        m_buttons[row.id] = button;
        if (row.action < 0)
            connect(button, &QPushButton::clicked, this, [this] { OnClose(); });
    }
}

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
    return {static_cast<int>(std::size(kButtons)) * h * 12 / 9 + Scaled(8), h};
}

bool CDlgCameraCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const ButtonRow *row = FindRow(watched->objectName().toInt());
        if (mouse->button() == Qt::LeftButton && row && row->action >= 0)
            OnActionDown(row->action);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            OnButtonUp();
    } else if (event->type() == QEvent::KeyPress) {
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
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CDlgCameraCtrl::OnActionDown(int action)
{
    m_action = action;
    SetTimer(kRepeatTimer, kRepeatMs);
    Request(action);
}

void CDlgCameraCtrl::OnButtonUp()
{
    if (m_action != -1)
        KillTimer(kRepeatTimer);
    m_action = -1;
    Request(kCameraStop);
}

void CDlgCameraCtrl::OnTimer(UINT_PTR id)
{
    if (id == kRepeatTimer && m_action != -1)
        Request(m_action);
}

void CDlgCameraCtrl::OnClose()
{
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
    int x = (width() - w * count) / 2;
    for (const ButtonRow &row : kButtons) {
        m_buttons[row.id]->setGeometry(x, 0, w, h);
        x += w;
    }
    UpdatePictures();
    QWidget::resizeEvent(event);
}

void CDlgCameraCtrl::UpdatePictures()
{
    for (const ButtonRow &row : kButtons) {
        QPushButton *button = m_buttons[row.id];
        const QSize size = button->size();
        button->setIcon(QIcon(CameraGlyph::Picture(row.image, row.shape, size, kInk,
                                                   QColor(Qt::transparent))));
        button->setIconSize(size);
    }
}

void CDlgCameraCtrl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ColorFromRef(kBackground));
}
