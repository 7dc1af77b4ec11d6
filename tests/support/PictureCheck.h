#pragma once

// What a screenshot must show: tests save the picture for a person to look at and assert, with
// these checks, the parts of it that matter (a plate's colour, text drawn in a field, a video
// tile with a picture). Header only, so that every test program can use it.

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace Picture {

// The image in one pixel format, so that samples compare as colours.
inline QImage Normalised(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// Saves the image under the test output folder and returns it normalised.
inline QImage Save(const QImage &image, const QString &name)
{
    image.save(TestSupport::OutputDir() + QStringLiteral("/") + name);
    return Normalised(image);
}

// Grabs the widget's picture, saves it under the test output folder and returns it.
inline QImage Shot(QWidget &widget, const QString &name)
{
    return Save(widget.grab().toImage(), name);
}

// Where a descendant lies in the picture of one of its ancestors.
inline QRect RectIn(const QWidget *child, const QWidget *ancestor)
{
    if (!child || !ancestor)
        return {};
    if (child == ancestor)
        return ancestor->rect();
    return QRect(child->mapTo(ancestor, QPoint(0, 0)), child->size());
}

inline bool Near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Number of different colours inside rect, counted up to `cap`.
inline int Colours(const QImage &image, const QRect &rect, int cap = 256)
{
    const QImage picture = Normalised(image);
    const QRect area = rect.intersected(picture.rect());
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom() && seen.size() < cap; ++y) {
        for (int x = area.left(); x <= area.right() && seen.size() < cap; ++x)
            seen.insert(picture.pixel(x, y) & 0xFFFFFF);
    }
    return int(seen.size());
}

// Share (0..1) of the pixels inside rect that are near the colour.
inline double Share(const QImage &image, const QRect &rect, QColor colour, int tolerance = 0)
{
    const QImage picture = Normalised(image);
    const QRect area = rect.intersected(picture.rect());
    if (area.isEmpty())
        return 0.0;
    long hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Near(picture.pixelColor(x, y), colour, tolerance))
                ++hits;
        }
    }
    return double(hits) / double(area.width() * area.height());
}

inline QString Describe(const QRect &rect)
{
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Something is drawn inside rect (text, an icon, a picture): it is not one flat colour.
inline ::testing::AssertionResult ShowsDetail(const QImage &image, const QRect &rect,
                                              int minColours = 2)
{
    if (!image.rect().contains(rect) || rect.isEmpty())
        return ::testing::AssertionFailure()
               << "area " << qPrintable(Describe(rect)) << " is not inside the picture "
               << image.width() << "x" << image.height();
    const int colours = Colours(image, rect, minColours);
    if (colours >= minColours)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "area " << qPrintable(Describe(rect)) << " has "
                                         << colours << " colour(s), expected " << minColours;
}

// Some pixel inside rect is near the colour.
inline ::testing::AssertionResult HasColour(const QImage &image, const QRect &rect, QColor colour,
                                            int tolerance = 0)
{
    if (Share(image, rect, colour, tolerance) > 0.0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no pixel near " << qPrintable(colour.name())
                                         << " in " << qPrintable(Describe(rect));
}

// At least `minShare` of the pixels inside rect are near the colour (a plate, a background).
inline ::testing::AssertionResult MostlyColour(const QImage &image, const QRect &rect,
                                               QColor colour, double minShare = 0.5,
                                               int tolerance = 0)
{
    const double share = Share(image, rect, colour, tolerance);
    if (share >= minShare)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << int(share * 100) << "% of " << qPrintable(Describe(rect)) << " is near "
           << qPrintable(colour.name()) << ", expected at least " << int(minShare * 100) << "%";
}

// A video picture inside rect: many colours and not mostly black.
inline ::testing::AssertionResult ShowsVideo(const QImage &image, const QRect &rect)
{
    const ::testing::AssertionResult detail = ShowsDetail(image, rect, 16);
    if (!detail)
        return detail;
    const double black = Share(image, rect, Qt::black, 24);
    if (black < 0.5)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << int(black * 100) << "% of "
                                         << qPrintable(Describe(rect)) << " is black";
}

} // namespace Picture
