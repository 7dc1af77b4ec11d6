/*
 * Keeps one shaped layout per text, so that a repaint costs a lookup instead of a new shaping.
 * DrawIfFits turns away what it does not handle, finds or builds the layout, measures it and draws
 * it. Each entry carries the generation of its last use, which DropUndrawn compares and then
 * advances. The text alone is the key, so a change of font has to empty the cache.
 */
#include "room/RowTextCache.h"

#include <QPainter>
#include <QRect>
#include <QTextLayout>
#include <QTextOption>

namespace {

// Texts that drawText would change before laying them out (line breaks, tabs, mnemonics'
// length variants) go the caller's way.
bool IsPlainLine(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t' || u == 0x9c || u == QChar::LineSeparator)
            return false;
    }
    return true;
}

} // namespace

CRowTextCache::CRowTextCache() = default;
CRowTextCache::~CRowTextCache() = default;

void CRowTextCache::Clear()
{
    m_layouts.clear();
}

void CRowTextCache::DropUndrawn()
{
    m_layouts.removeIf([this](const auto &it) { return it.value().drawnIn != m_generation; });
    // Advancing must come after the removal, or no entry would match and all would go. An entry
    // drawn in generation 1 survives the first call and is removed by the second unless it is
    // drawn in between.
    ++m_generation;
}

bool CRowTextCache::DrawIfFits(QPainter &painter, const QRect &rect, int flags,
                               const QString &text)
{
    if ((flags & (Qt::AlignRight | Qt::AlignJustify | Qt::AlignTop | Qt::AlignBottom))
        || !(flags & Qt::AlignVCenter) || !IsPlainLine(text))
        return false;
    if (painter.font() != m_font) {
        m_layouts.clear();
        m_font = painter.font();
    }
    // The lookup inserts an empty entry for a new text. A text that proves too wide keeps its
    // entry too, so the next paint turns it away without shaping it again.
    Entry &entry = m_layouts[text];
    entry.drawnIn = m_generation;
    std::shared_ptr<QTextLayout> &layout = entry.layout;
    if (!layout) {
        // The new entry is already counted, so the 513th text empties the cache. That also
        // destroys what entry and layout refer to, hence the fresh call, which finds the cache
        // empty and cannot come back here.
        if (m_layouts.size() > kMaxTexts) {
            m_layouts.clear();
            return DrawIfFits(painter, rect, flags, text);
        }
        layout = std::make_shared<QTextLayout>(text, m_font, painter.device());
        QTextOption option = layout->textOption();
        option.setTextDirection(painter.layoutDirection());
        option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        if (line.isValid()) {
            // A width far beyond a row's keeps the text from wrapping, so that its natural width
            // is that of the whole text.
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
    }
    if (layout->lineCount() != 1)
        return false;
    const QTextLine line = layout->lineAt(0);
    const qreal width = line.naturalTextWidth();
    if (width > rect.width())
        return false;
    // Placed as drawText places a single line: centred on the line's own height, and when
    // centred across, on its advance.
    const QRectF place(rect);
    const qreal height = line.ascent() + line.descent();
    const qreal yoff = (place.height() - height) / 2;
    const bool centred = flags & Qt::AlignHCenter;
    const qreal boundsX = centred ? (place.width() - width) / 2 : 0;
    const bool clip = !place.contains(QRectF(place.x() + boundsX, place.y() + yoff, width, height));
    if (clip) {
        painter.save();
        painter.setClipRect(place, Qt::IntersectClip);
    }
    const qreal xoff = centred ? (place.width() - line.horizontalAdvance()) / 2 : 0;
    line.draw(&painter, QPointF(place.x() + xoff, place.y() + yoff));
    if (clip)
        painter.restore();
    return true;
}
