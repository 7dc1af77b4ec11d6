/*
 * Paints a list header with its own gradient, font and titles in place of the style's sections.
 * paintSection fills a section and writes its title; paintEvent then continues the gradient over
 * the space to the right of the last visible section. Titles and alignment codes come from the
 * public members by logical index, so they stay with their column when sections are reordered.
 */
#include "ui/HeaderCtrlCl.h"

#include "platform/Colorref.h"

#include <QPainter>

#include <algorithm>

CHeaderCtrlCl::CHeaderCtrlCl(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

std::vector<QColor> CHeaderCtrlCl::GradientRows(int r, int g, int b, int step, int rows)
{
    std::vector<QColor> colors;
    // A negative count would become a huge size_t in reserve, so it counts as 0.
    colors.reserve(size_t(std::max(rows, 0)));
    for (int i = 0; i < rows; ++i) {
        // The limits apply to the drawn colour, while the running value goes on from the unlimited
        // start: 300 with step 8 gives 255 for six rows, then 252.
        colors.emplace_back(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        r = std::max(r - step, 0);
        g = std::max(g - step, 0);
        b = std::max(b - step, 0);
    }
    return colors;
}

QRect CHeaderCtrlCl::TitleRect(const QRect &section, QChar code, Qt::Alignment *align)
{
    QRect rect = section;
    if (code == QLatin1Char('0')) {
        rect.setLeft(rect.left() + 3);
        *align = Qt::AlignLeft;
    } else if (code == QLatin1Char('2')) {
        rect.setRight(rect.right() - 3);
        *align = Qt::AlignRight;
    } else {
        *align = Qt::AlignHCenter;
    }
    return rect;
}

QSize CHeaderCtrlCl::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(static_cast<int>(size.height() * m_fHeight));
    return size;
}

void CHeaderCtrlCl::PaintGradient(QPainter &painter, const QRect &rect) const
{
    // One row from the top to the bottom inclusive, from left + 1 to the right edge.
    const auto rows = GradientRows(m_R, m_G, m_B, m_nGradient, rect.height() + 1);
    for (int i = 0; i < int(rows.size()); ++i)
        painter.fillRect(QRect(rect.left() + 1, rect.top() + i, rect.width() - 1, 1), rows[size_t(i)]);
}

void CHeaderCtrlCl::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    PaintGradient(*painter, rect);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(std::max(1, m_nFontHeight));
    painter->setFont(font);
    painter->setPen(ColorFromRef(m_clrText));
    // A format shorter than the column count leaves the remaining columns centred, and missing
    // titles are drawn empty.
    const QChar code = logicalIndex < m_format.size() ? m_format.at(logicalIndex) : QChar('1');
    Qt::Alignment align;
    const QRect titleRect = TitleRect(rect, code, &align);
    const QString title = logicalIndex < m_titles.size() ? m_titles.at(logicalIndex) : QString();
    painter->drawText(titleRect, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, title);
    painter->restore();
}

void CHeaderCtrlCl::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    // With no visible section this stays -1, and the rectangle filled below starts at 0.
    int right = -1;
    for (int i = 0; i < count(); ++i) {
        if (!isSectionHidden(i))
            right = std::max(right, sectionViewportPosition(i) + sectionSize(i) - 1);
    }
    if (right + 1 >= viewport()->width())
        return;
    QPainter painter(viewport());
    PaintGradient(painter, QRect(right + 1, 0, viewport()->width() - right - 1, height()));
}
