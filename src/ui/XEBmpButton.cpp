/*
 * Paints a button from state-dependent bitmaps and reports hovering and leaving to its parent.
 * Pointer events keep the hover flag, CurrentState joins it with the pressed, enabled and checked
 * states, and Choose turns the result into a bitmap and a look. paintEvent tiles that bitmap and
 * uses the look as index into the colours and fonts. A shaped button also takes its size and mask
 * from the normal bitmap, again after each outside resize.
 */
#include "ui/XEBmpButton.h"

#include "platform/Colorref.h"
#include "ui/ButtonTip.h"
#include "ui/ControlNotify.h"
#include "ui/LayeredSurface.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitTheme.h"

#include <QBitmap>
#include <QPainter>

namespace {

// The Windows text format bits the button uses.
constexpr BYTE DT_CENTER = 0x01;
constexpr BYTE DT_RIGHT = 0x02;
constexpr BYTE DT_SINGLELINE = 0x20;

} // namespace

CXEBmpButton::Choice CXEBmpButton::Choose(const State &state,
                                          const std::array<bool, BitmapCount> &present)
{
    // Gives the first bitmap in the order that is present. The normal one is the last resort even
    // when it is missing too; paintEvent then draws no background.
    auto pick = [&](std::initializer_list<int> order) {
        for (int b : order) {
            if (present[size_t(b)])
                return b;
        }
        return int(BmpNormal);
    };
    // The order of the tests is the precedence: pressed, disabled, hovered, checked. A hovered,
    // checked button that has only the normal and hover bitmaps fails the checked test and gets
    // BmpHover with LookHover.
    if (state.pressed) {
        if (state.checked && present[BmpCheckedPressed])
            return {BmpCheckedPressed, LookPressed};
        return {pick({BmpPressed, BmpNormal}), LookPressed};
    }
    if (state.disabled)
        return {pick({BmpDisabled, BmpNormal}), LookDisabled};
    if (state.hovered) {
        if (state.checked && present[BmpCheckedHover])
            return {BmpCheckedHover, LookHover};
        return {pick({BmpHover, BmpNormal}), LookHover};
    }
    if (state.checked && present[BmpCheckedNormal])
        return {BmpCheckedNormal, LookNormal};
    return {BmpNormal, LookNormal};
}

// The colours stand in the order of Look: normal, hover, pressed, disabled.
CXEBmpButton::CXEBmpButton(bool shape, QWidget *parent, int id)
    : QAbstractButton(parent),
      m_textColors{RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(109, 109, 109)},
      m_bShape(shape)
{
    SetDlgCtrlID(this, id);
    CButtonTip::Attach(this);
    setFocusPolicy(Qt::NoFocus);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverTimeMs);
    QObject::connect(&m_hoverTimer, &QTimer::timeout, this, [this] { OnMouseHover(); });
    const QFont font = ToolkitTheme::DefaultFont();
    m_fonts = {font, font, font, font};
}

void CXEBmpButton::SetBitmap(Bitmap which, const QImage &image)
{
    m_bitmaps[size_t(which)] = image;
    if (which == BmpNormal && m_bShape)
        ShapeToBitmap();
    update();
}

bool CXEBmpButton::LoadBitmap(Bitmap which, const QString &path)
{
    QImage image(path);
    if (image.isNull())
        return false;
    SetBitmap(which, image);
    return true;
}

std::array<bool, CXEBmpButton::BitmapCount> CXEBmpButton::Present() const
{
    std::array<bool, BitmapCount> present{};
    for (size_t i = 0; i < present.size(); ++i)
        present[i] = !m_bitmaps[i].isNull();
    return present;
}

CXEBmpButton::State CXEBmpButton::CurrentState() const
{
    return {isDown(), !isEnabled(), m_bHovered, m_bChecked};
}

bool CXEBmpButton::ShapeToBitmap()
{
    const QImage &normal = m_bitmaps[BmpNormal];
    if (normal.isNull())
        return false;
    // On a visible button this resize comes back through resizeEvent; the flag stops it from
    // shaping again inside the first call.
    m_bShaping = true;
    resize(normal.size());
    m_bShaping = false;
    if (normal.hasAlphaChannel()) {
        setMask(CLayeredSurface::OpaqueMask(normal));
        return true;
    }
    if (normal.depth() == 24 || normal.format() == QImage::Format_RGB32) {
        setMask(CLayeredSurface::KeyColorMask(normal, kShapeKey));
        return true;
    }
    // Other formats, such as an opaque 8-bit image, leave the button resized but its mask
    // unchanged.
    return false;
}

void CXEBmpButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // A size given from outside does not last: shaping puts the button back to the size of its
    // normal bitmap.
    if (m_bShape && !m_bShaping && !m_bitmaps[BmpNormal].isNull())
        ShapeToBitmap();
}

void CXEBmpButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (!m_bHovered) {
        m_bHovered = true;
        // The time runs from the entry and moves do not restart it, so a stay gives at most one
        // hover notice.
        m_hoverTimer.start();
        update();
    }
}

void CXEBmpButton::OnMouseHover()
{
    if (m_bHovered && m_bHoverNotify)
        NotifyParent(this, WM_BUTTON_HOVER, m_nNotifyValue, 0);
}

void CXEBmpButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hoverTimer.stop();
    m_bHovered = false;
    // Sent even when the stay was too short for a hover notice.
    if (m_bLeaveNotify)
        NotifyParent(this, WM_BUTTON_LEAVE, m_nNotifyValue, 0);
    update();
}

void CXEBmpButton::paintEvent(QPaintEvent *)
{
    const Choice choice = CurrentChoice();
    QPainter painter(this);
    const QImage &bitmap = m_bitmaps[size_t(choice.bitmap)];
    if (!bitmap.isNull()) {
        painter.setBrushOrigin(0, 0);
        // A textured brush repeats: a bitmap 20 wide shows two and a half times across a button 50
        // wide.
        painter.fillRect(rect(), QBrush(QPixmap::fromImage(bitmap)));
    }
    if (!m_bText || text().isEmpty())
        return;
    painter.setFont(m_bDefaultFont ? ToolkitTheme::DefaultFont() : m_fonts[choice.look]);
    painter.setPen(ColorFromRef(m_textColors[choice.look]));
    QRect textRect = m_rcText.isNull() ? rect() : m_rcText;
    if (m_bVCenter) {
        const QRect measured = painter.fontMetrics().boundingRect(
            rect(), Qt::AlignHCenter | Qt::TextWordWrap, text());
        // Only the top moves, replacing the one in m_rcText: text 12 high in a button 30 high
        // starts at 9. The flags below therefore align to the top.
        textRect.moveTop((height() - measured.height()) / 2);
    }
    if (m_nFormat != 0) {
        int flags = Qt::AlignTop;
        // Centring wins when both bits are set.
        flags |= (m_nFormat & DT_CENTER) ? Qt::AlignHCenter
                 : (m_nFormat & DT_RIGHT) ? Qt::AlignRight
                                          : Qt::AlignLeft;
        if (!(m_nFormat & DT_SINGLELINE))
            flags |= Qt::TextWordWrap;
        painter.drawText(textRect, flags, text());
    } else {
        // setLeft also narrows the rectangle, so a width of 100 leaves 95 for the shortened text.
        textRect.setLeft(textRect.left() + 5);
        const QString shown =
            painter.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    }
}
