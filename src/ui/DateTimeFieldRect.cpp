/*
 * Turns a click position into the highlight rectangle of a time text, measuring the hour first; a
 * click matching neither part gives an empty rectangle.
 */
#include "ui/DateTimeFieldRect.h"

QRectF CDateTimeFieldRect::Compute(const QString &text, qreal clickX, const QSizeF &client,
                                   const Measure &measure)
{
    const qreal height = client.height();
    // "9:30" has its colon at index 1, "09:30" at index 2.
    const bool oneDigitHour = text.size() >= 2 && text.at(1) == QLatin1Char(':');
    const qreal hour = measure(text.left(oneDigitHour ? 1 : 2));
    if (clickX < hour && clickX >= 2)
        return QRectF(1, 0, hour, height);
    if (clickX > hour) {
        if (oneDigitHour)
            return QRectF(measure(text.left(2)), 0, measure(text.mid(2)), height);
        return QRectF(hour, 0, hour, height);
    }
    return QRectF();
}
