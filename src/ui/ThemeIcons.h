#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

// The symbolic icons of an installed icon theme (a freedesktop theme folder such as
// /usr/share/icons/Adwaita): one-colour SVG drawings, painted in a colour of our own. The
// skin generator paints them into skin pictures; the room's bars draw them at run time, at
// the pixel size they show, so that a scale of 2 stays sharp.
class ThemeIcons
{
public:
    explicit ThemeIcons(QString themeDir);
    // The Adwaita theme of the desktop's data folders (XDG_DATA_DIRS); empty when none is
    // installed, and then no icon is found.
    static ThemeIcons Installed();

    // The SVG file of the icon name (without "-symbolic.svg"); empty when the theme has none.
    QString FilePath(const QString &name) const;

    // Paints the icon into box (logical units of painter) in one colour; false when the
    // theme has no such icon or its file cannot be read.
    bool Paint(QPainter &painter, const QRectF &box, const QString &name,
               const QColor &color) const;

    // The icon as a side x side image in one colour; a null image when the theme has no such
    // icon. Any thread.
    QImage Image(const QString &name, int side, const QColor &color) const;
    // The same as a pixmap (kept in the pixmap cache).
    QPixmap Pixmap(const QString &name, int side, const QColor &color) const;
    // The same from the installed theme; a pixmap in the cache is found without looking for
    // the theme (the bars repaint five times a second).
    static QPixmap InstalledPixmap(const QString &name, int side, const QColor &color);

    // An icon of the installed theme as a window is about to draw it.
    struct Wanted
    {
        QString name;
        int side = 0;
        QColor color;
    };
    // Draws these icons on a thread of their own, for InstalledPixmap to take ready-made (an
    // icon being drawn there right then is waited for; one the thread has not come to yet, or
    // one not in the list, is drawn when asked for, as without the list). A window being made
    // asks for what its first paint will draw.
    static void DrawAhead(std::vector<Wanted> icons);
    // Ends that thread: what it has not started is drawn when asked for. The window that asked
    // calls it when it goes, so that no drawing outlives it (nor the application).
    static void StopDrawingAhead();

private:
    QString m_strThemeDir;
};
