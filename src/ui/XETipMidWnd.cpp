/*
 * Paints the shared background and then any text, on one line, centred in a rectangle starting one
 * pixel down.
 */
#include "ui/XETipMidWnd.h"

#include "ui/ToolkitTheme.h"

#include <QPainter>

void CXETipMidWnd::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBackground(painter);
    if (m_strText.isEmpty())
        return;
    painter.setFont(ToolkitTheme::DefaultFont());
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(0, 1, 0, 0), Qt::AlignCenter | Qt::TextSingleLine, m_strText);
}
