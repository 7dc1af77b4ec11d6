#include "conference/MarqueeNotice.h"

#include "foundation/TextConvert.h"


namespace MarqueeNotice {

QByteArray ToNarrow(const QString &text)
{
    QByteArray narrow = CTextConvert::ToMultiByte(text);
    if (narrow.size() <= kMaxBytes)
        return narrow;
    // Whole characters (surrogate pairs stay together) as long as they fit.
    QByteArray cut;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text[end].isHighSurrogate() && end + 1 < text.size()
            && text[end + 1].isLowSurrogate();
        const qsizetype next = end + (pair ? 2 : 1);
        const QByteArray piece = CTextConvert::ToMultiByte(text.mid(end, next - end));
        if (cut.size() + piece.size() > kMaxBytes)
            break;
        cut += piece;
        end = next;
    }
    return cut;
}

} // namespace MarqueeNotice
