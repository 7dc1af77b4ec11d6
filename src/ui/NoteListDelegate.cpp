/*
 * Paints each row into an off-screen picture of the row's size and then copies it to the view in
 * one go. Text, icon and type come from the model and the list's accessors, and the list also
 * decides the height, so measuring and painting agree on which rows are headers. Positions inside
 * a row are design pixels multiplied by the global scale.
 */
#include "ui/NoteListDelegate.h"

#include "foundation/DisplayScale.h"
#include "ui/NoteListBox.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// Drops the fraction: at scale 1.25 the icon's left edge 18 becomes 22.5 and then 22.
int Trunc(double v)
{
    return static_cast<int>(v);
}

} // namespace

CNoteListDelegate::CNoteListDelegate(CNoteListBox *list) : QStyledItemDelegate(list), m_pList(list)
{
}

QSize CNoteListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return QSize(m_pList->viewport()->width(), m_pList->MeasureItem(index.row()));
}

void CNoteListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QRect row = option.rect;
    const double s = g_fExchangePW;
    // The picture has its own origin, so all drawing below starts at 0, 0 and not at the row's
    // place in the view.
    QImage picture(row.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
        p.fillRect(QRect(0, 0, row.width(), row.height() - 2), QColor(0xF5, 0xF5, 0xF5));
    p.setFont(m_pList->ListFont());
    p.setPen(Qt::black);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (m_pList->IsHeaderRow(index.row())) {
        // Covers the highlight drawn above, so a header looks the same with the pointer on it.
        p.fillRect(picture.rect(), QColor(0xDC, 0xDC, 0xDC));
        p.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    } else {
        if (const QImage *icon = m_pList->NoteIcon(index.row()); icon && !icon->isNull())
            p.drawImage(QRect(Trunc(18 * s), Trunc(10 * s), Trunc(20 * s), Trunc(21 * s)), *icon);
        const QString shown = text.left(CNoteListBox::kMaxTextChars);
        p.drawText(QRect(Trunc(48 * s), Trunc(12 * s), Trunc(row.width() * s), Trunc(20 * s)),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        if (m_pList->NoteType(index.row()) == CNoteListBox::kBadgeType) {
            // Measures the shortened text, so the badge follows what is really drawn. At scale 1
            // the text starts at 48 and the badge at 53 plus its width, a gap of 5 pixels.
            const int textWidth = QFontMetrics(m_pList->ListFont()).horizontalAdvance(shown);
            const QRect badge(textWidth + Trunc(53 * s), Trunc(15 * s), Trunc(30 * s),
                              Trunc(14 * s));
            if (const QImage *image = m_pList->GetBadgeImage(); image && !image->isNull()) {
                p.drawImage(badge, *image);
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0xF0, 0x3C, 0x3C));
                // A radius of half the height gives round ends: 7 for a height of 14.
                p.drawRoundedRect(QRectF(badge), badge.height() / 2.0, badge.height() / 2.0);
            }
        }
    }
    p.end();
    painter->drawImage(row.topLeft(), picture);
}
