/*
 * Paints one row at a time into an image of the row's size, then copies that image to the view.
 * The icons, flags, font and height are read from the list box on each call, so nothing is cached
 * here and a repaint is enough to show a new icon. The icons are placed first, because the room
 * they take decides where the name starts and ends.
 */
#include "ui/IconListDelegate.h"

#include "foundation/DisplayScale.h"
#include "ui/IconListBox.h"

#include <QImage>
#include <QPainter>

namespace {

// Half the picture's size times the display factor, truncated: a width of 33 at factor 1.0 gives
// 16.
QSize HalfSize(const QImage &image)
{
    return QSize(static_cast<int>(image.width() * 0.5 * g_fExchangePW),
                 static_cast<int>(image.height() * 0.5 * g_fExchangePW));
}

} // namespace

CIconListDelegate::CIconListDelegate(CIconListBox *list) : QStyledItemDelegate(list), m_pList(list)
{
}

QSize CIconListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(m_pList->viewport()->width(), m_pList->GetItemHeight());
}

void CIconListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QRect row = option.rect;
    // The image has its own origin, so all positions below count from the row's top left corner,
    // not the viewport's.
    QImage picture(row.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_Selected)
        p.fillRect(picture.rect(), QColor(240, 240, 240));
    const QString name = index.data(Qt::DisplayRole).toString().left(CIconListBox::kMaxNameChars);
    int textLeft = 0;
    int textRight = row.width();
    // The header row skips both icons, which leaves its text the full width.
    if (!(m_pList->HasHeaderRow() && index.row() == 0)) {
        if (const QImage *left = m_pList->LeftIcon(); left && !left->isNull()) {
            const QSize size = HalfSize(*left);
            p.drawImage(QRect(QPoint(Scaled(2), (row.height() - size.height()) / 2), size), *left);
            textLeft += size.width();
        }
        if (m_pList->ShowsStatusIcon()) {
            const QImage *icon = m_pList->HasItemFlag(index.row()) ? m_pList->SecondIcon()
                                                                   : m_pList->ThirdIcon();
            if (icon && !icon->isNull()) {
                const QSize size = HalfSize(*icon);
                p.drawImage(QRect(QPoint(row.width() - size.width() - Scaled(5),
                                         (row.height() - size.height()) / 2),
                                  size),
                            *icon);
                textRight -= size.width() + Scaled(5);
            }
        }
    }
    p.setFont(m_pList->ListFont());
    p.setPen(QColor(71, 86, 105));
    // With a row 200 wide, both icons 16 wide and no scaling, the left icon covers 2 to 18 and the
    // status icon starts at 179. The text then starts at 18 and is 179 - 16 - 2 = 161 wide, so it
    // ends where the status icon begins.
    const QRect text(textLeft + Scaled(2), 0, textRight - textLeft - Scaled(2), row.height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    // Painting on the image must be finished before the image is drawn.
    p.end();
    painter->drawImage(row.topLeft(), picture);
}
