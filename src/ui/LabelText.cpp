/*
 * Decides which text a label shows, by character count, by eliding one line, or by wrapping into a
 * box. The functions share no state and paint nothing; the caller passes in the font and sizes, or
 * a function that measures text.
 */
#include "ui/LabelText.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace LabelText {

// The measuring function is called only for a text longer than maxLength. With maxLength 5, "abcd"
// stays whole, "abcde" becomes "abcd...", and "abcdef" stays whole with the width of "abcde" as
// its limit.
Plan PlanMaxLength(const QString &text, int maxLength,
                   const std::function<int(const QString &)> &measure)
{
    Plan plan;
    if (maxLength <= 0 || text.size() < maxLength) {
        plan.text = text;
    } else if (text.size() == maxLength) {
        plan.text = text.left(maxLength - 1) + QStringLiteral("...");
    } else {
        plan.text = text;
        plan.widthLimit = measure(text.left(maxLength));
    }
    return plan;
}

QString ElideLine(const QString &text, const QFont &font, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

QStringList WrapLines(const QString &text, const QFont &font, int width, int height)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.lineSpacing();
    // A height of 50 with a line spacing of 16 gives 3 lines; a height of 10 gives 0, which is
    // raised to 1.
    const int maxLines = std::max(1, height / std::max(1, lineHeight));

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    struct Range { int start; int length; };
    std::vector<Range> ranges;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has no text range until its width is set, so this must come before the range is
        // read.
        line.setLineWidth(width);
        ranges.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    const int kept = std::min<int>(maxLines, int(ranges.size()));
    for (int i = 0; i < kept; ++i) {
        QString line = text.mid(ranges[i].start, ranges[i].length);
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines << line;
    }
    if (kept < int(ranges.size())) {
        // Text is left over: the last line shows that it goes on.
        const QString rest = text.mid(ranges[kept - 1].start).simplified();
        lines.last() = metrics.elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

} // namespace LabelText
