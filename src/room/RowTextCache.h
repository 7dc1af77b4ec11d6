#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <memory>

class QPainter;
class QRect;
class QTextLayout;

// The texts of a painted list's rows, each laid out once for the font it is painted in: the
// first paint of a row shapes its text once, which both tells whether it fits and draws it, and
// later paints of the row draw it from the same layout. Drawn as QPainter::drawText draws one
// line (vertically centred, left-aligned or centred, clipped to its place when taller than
// it). A text too wide for its place, or one that is not a plain line, is left to the caller.
class CRowTextCache
{
public:
    CRowTextCache();
    ~CRowTextCache();
    CRowTextCache(const CRowTextCache &) = delete;
    CRowTextCache &operator=(const CRowTextCache &) = delete;

    // Draws the text in the rectangle with the painter's font and pen and returns true when it
    // fits its width; otherwise draws nothing and returns false. The flags are drawText's:
    // Qt::AlignVCenter with Qt::AlignLeft or Qt::AlignHCenter, and Qt::TextSingleLine.
    bool DrawIfFits(QPainter &painter, const QRect &rect, int flags, const QString &text);
    // Forgets every layout (the cache also starts afresh when the painter's font changes).
    void Clear();
    // Forgets the layouts of the texts not drawn since the last call: called after a paint of
    // the whole list, it keeps the texts of the rows on screen only.
    void DropUndrawn();

private:
    struct Entry
    {
        std::shared_ptr<QTextLayout> layout;
        quint64 drawnIn = 0;
    };

    // A list shows a few dozen rows at once; past this many texts the cache starts afresh.
    static constexpr qsizetype kMaxTexts = 512;

    QFont m_font;
    QHash<QString, Entry> m_layouts;
    quint64 m_generation = 1;
};
