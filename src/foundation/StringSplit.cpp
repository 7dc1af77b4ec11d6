/*
 * Cuts byte text at a separator in one shared scan; the two public functions differ only in which
 * empty pieces they keep.
 */
#include "foundation/StringSplit.h"

namespace {

// Calls take(piece, false) for the piece before each separator and take(rest, true) for the
// text after the last one.
template<typename Take>
void Cut(QByteArrayView text, QByteArrayView separator, Take take)
{
    qsizetype start = 0;
    // An empty separator would match without moving start forward, so the loop would never end.
    if (!separator.isEmpty()) {
        for (qsizetype match = text.indexOf(separator); match >= 0;
             match = text.indexOf(separator, start)) {
            take(text.sliced(start, match - start), false);
            start = match + separator.size();
        }
    }
    take(text.sliced(start), true);
}

} // namespace

int SplitStringA(QByteArrayView text, QByteArrayView separator, QByteArrayList &parts)
{
    parts.clear();
    Cut(text, separator, [&parts](QByteArrayView piece, bool) {
        if (!piece.isEmpty())
            parts.append(piece.toByteArray());
    });
    return int(parts.size());
}

int SplitCStringA(QByteArrayView text, QByteArrayList &parts, QByteArrayView separator)
{
    parts.clear();
    Cut(text, separator, [&parts](QByteArrayView piece, bool last) {
        // Only an empty last piece is dropped: "a,,b," cut at "," gives "a", "", "b", where
        // SplitStringA gives "a", "b".
        if (!last || !piece.isEmpty())
            parts.append(piece.toByteArray());
    });
    return int(parts.size());
}
