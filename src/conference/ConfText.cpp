/*
 * Puts a value into a language text by replacing the first placeholder found.
 */
#include "conference/ConfText.h"

#include <QRegularExpression>

namespace ConfText {

QString Format(const QString &text, const QString &value)
{
    // The optional l also accepts %ld and %lu. "%d of %d" with 3 gives "3 of %d".
    static const QRegularExpression placeholder(QStringLiteral("%l?[dus]"));
    const QRegularExpressionMatch match = placeholder.match(text);
    if (!match.hasMatch())
        return text;
    QString result = text;
    result.replace(match.capturedStart(), match.capturedLength(), value);
    return result;
}

QString Format(const QString &text, long long value)
{
    return Format(text, QString::number(value));
}

} // namespace ConfText
