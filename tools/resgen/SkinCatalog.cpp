/*
 * Turns the tab-separated skin catalogue into SkinPicture entries, checking each line against the
 * kinds that SkinPainter can draw, and holds the fixed id lists of the bitmaps and cursors.
 * Reading stops at the first bad line. Entries are appended to the caller's list, so those read
 * before a bad line stay in it.
 */
#include "SkinCatalog.h"

#include <QFile>
#include <QSet>

// The error pointer is written without a null check, so callers must pass a valid one.
bool ReadSkinCatalog(const QString &path, QList<SkinPicture> &pictures, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QSet<unsigned> seen;
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        bool ok1 = false, ok2 = false, ok3 = false;
        SkinPicture s;
        // A line with fewer than five fields leaves the flags false and is rejected below.
        if (f.size() >= 5) {
            s.id = f[0].toUInt(&ok1);
            // "icon:camera-web": a kind and the icon theme's icon that it shows
            s.kind = f[1].section(u':', 0, 0);
            (SkinPainter::TakesParameter(s.kind) ? s.param : s.icon) = f[1].section(u':', 1);
            s.width = f[2].toInt(&ok2);
            s.height = f[3].toInt(&ok3);
            s.hover = f[4] == QLatin1String("hover");
        }
        // Icon and parameter must each be present exactly when the kind takes one: "panel:x" puts
        // x in the icon and is refused.
        if (!ok1 || !ok2 || !ok3 || s.id == 0 || s.width <= 0 || s.height <= 0
            || !SkinPainter::IsKnownKind(s.kind)
            || (SkinPainter::TakesThemeIcon(s.kind) != !s.icon.isEmpty())
            || (SkinPainter::TakesParameter(s.kind) == s.param.isEmpty())) {
            *error = QStringLiteral("%1:%2: bad entry").arg(path).arg(lineNo);
            return false;
        }
        // The high-DPI variant takes id + 1, so two images may not be closer than that.
        if (seen.contains(s.id) || seen.contains(s.id + 1) || seen.contains(s.id - 1)) {
            *error = QStringLiteral("%1:%2: id %3 collides with another image")
                         .arg(path).arg(lineNo).arg(s.id);
            return false;
        }
        // Once 100 is stored, 99, 100 and 101 are refused and 102 is free.
        seen.insert(s.id);
        pictures.append(s);
    }
    return true;
}

const QList<unsigned> &SkinBitmapIds()
{
    static const QList<unsigned> ids = {86, 88, 90, 96, 98, 100, 102, 151, 152};
    return ids;
}

const QList<unsigned> &SkinCursorIds()
{
    static const QList<unsigned> ids = {92};
    return ids;
}
