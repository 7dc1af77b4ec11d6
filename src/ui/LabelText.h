#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

// Text layout decisions of the toolkit's labels, kept apart from painting.
namespace LabelText {

// What a label with a maximum length draws: the text, and the width it is limited to
// (-1: the label's own layout width).
struct Plan
{
    QString text;
    int widthLimit = -1;
};

// maxLength 0 or a shorter text: the whole text; exactly maxLength characters: the first
// maxLength - 1 followed by "..."; longer: the whole text limited to the measured width of
// its first maxLength characters, so the ellipsis cuts it there.
Plan PlanMaxLength(const QString &text, int maxLength,
                   const std::function<int(const QString &)> &measure);

// Word-wrapped lines that fit in width x height: only whole lines are kept, and the last
// kept line ends in an ellipsis when text was left over. One line at least is returned
// for a non-empty text (elided when it alone is too wide).
QStringList WrapLines(const QString &text, const QFont &font, int width, int height);

// The text on one line, cut with an ellipsis when wider than width.
QString ElideLine(const QString &text, const QFont &font, int width);

} // namespace LabelText
