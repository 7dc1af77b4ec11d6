#pragma once

#include <QRectF>
#include <QString>

#include <functional>

// Which part of a date-time picker's text a click highlights. The text is taken as an hour
// and minutes separated by a colon: a click on the hour highlights the hour, a click after
// it the rest. `measure` gives the drawn width of a piece of text; `clickX` is the last
// click's x; the rectangle spans the client height.
class CDateTimeFieldRect
{
public:
    using Measure = std::function<qreal(const QString &)>;

    static QRectF Compute(const QString &text, qreal clickX, const QSizeF &client,
                          const Measure &measure);
};
