#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// The symbolic icons of an installed icon theme (a freedesktop theme folder such as
// /usr/share/icons/Adwaita): one-colour SVG drawings that the skin paints in its own colours.
class ThemeIcons
{
public:
    explicit ThemeIcons(QString themeDir);

    // The SVG file of the icon name (without "-symbolic.svg"); empty when the theme has none.
    QString FilePath(const QString &name) const;

    // Paints the icon into box (logical units of painter) in one colour; false when the
    // theme has no such icon or its file cannot be read.
    bool Paint(QPainter &painter, const QRectF &box, const QString &name,
               const QColor &color) const;

private:
    QString m_strThemeDir;
};
