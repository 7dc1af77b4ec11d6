/*
 * Works out the text, size and place of a count badge and paints it; Draw relies on Rect, which is
 * empty when there is nothing to show.
 */
#include "ui/CountBadge.h"

#include "ui/ToolkitTheme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

QFont BadgeFont(double scale)
{
    QFont font = ToolkitTheme::DefaultFont();
    font.setPixelSize(std::max(1, int(10 * scale)));
    font.setBold(true);
    return font;
}

} // namespace

QString CountBadge::Text(int count)
{
    if (count <= 0)
        return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QRect CountBadge::Rect(const QRect &iconRect, int count, double scale)
{
    const QString text = Text(count);
    if (text.isEmpty() || iconRect.isEmpty())
        return {};
    const int height = std::max(1, int(14 * scale));
    // At scale 1 a digit 6 wide needs 12 and gets the height, 14, which makes a circle; a text 20
    // wide gets 26 and makes a pill.
    const int width = std::max(height, QFontMetrics(BadgeFont(scale)).horizontalAdvance(text)
                                           + int(6 * scale));
    const QPoint corner(iconRect.right() + 1, iconRect.top());
    // Centred across on the corner, but with just a third of the height above it: 4 of 14 pixels
    // at scale 1.
    return QRect(corner.x() - width / 2, corner.y() - height / 3, width, height);
}

void CountBadge::Draw(QPainter &painter, const QRect &iconRect, int count, double scale)
{
    const QRect r = Rect(iconRect, count, scale);
    if (r.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE0, 0x1B, 0x24));
    painter.drawRoundedRect(QRectF(r), r.height() / 2.0, r.height() / 2.0);
    painter.setPen(Qt::white);
    painter.setFont(BadgeFont(scale));
    painter.drawText(r, Qt::AlignCenter, Text(count));
    painter.restore();
}
