/*
 * Draws a white panel of fixed size with a grey frame and a bold title; the title is centred in
 * the strip above Top(), where callers begin to place controls.
 */
#include "GallerySection.h"

#include "foundation/DisplayScale.h"
#include "ui/ToolkitTheme.h"

#include <QPainter>

GallerySection::GallerySection(const QString &title, QSize size, QWidget *parent)
    : QWidget(parent), m_title(title)
{
    setFixedSize(size);
}

int GallerySection::Top()
{
    return Scaled(28);
}

void GallerySection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0xDD, 0xDD, 0xDD));
    // A one-pixel outline extends one pixel beyond the rectangle's size, so without the shrink its
    // right and bottom edges would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font = ToolkitTheme::FontWithWeight(ToolkitTheme::DefaultFont(), 700, 1);
    painter.setFont(font);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(QRect(Scaled(8), 0, width() - Scaled(16), Top()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_title);
}
