#include "ui/ThemeIcons.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardPaths>

ThemeIcons::ThemeIcons(QString themeDir)
    : m_strThemeDir(std::move(themeDir))
{
}

ThemeIcons ThemeIcons::Installed()
{
    return ThemeIcons(QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                             QStringLiteral("icons/Adwaita"),
                                             QStandardPaths::LocateDirectory));
}

QString ThemeIcons::FilePath(const QString &name) const
{
    if (m_strThemeDir.isEmpty() || name.isEmpty())
        return QString();
    // Symbolic icons live in scalable/<context>/<name>-symbolic.svg: each context folder is
    // asked for the file first (walking the theme's several hundred files took about half a
    // millisecond an icon, which the room's first paint waited for many times over).
    const QString file = name + QStringLiteral("-symbolic.svg");
    const QDir scalable(m_strThemeDir + QStringLiteral("/scalable"));
    for (const QString &context : scalable.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = scalable.filePath(context + u'/' + file);
        if (QFileInfo(path).isFile())
            return path;
    }
    QDirIterator it(scalable.path(), {file}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

bool ThemeIcons::Paint(QPainter &painter, const QRectF &box, const QString &name,
                       const QColor &color) const
{
    const QString path = FilePath(name);
    if (path.isEmpty())
        return false;
    // Qt's SVG image reader, a plugin that brings Qt SVG along when the first icon is drawn:
    // the program does not wait for them at its start. The drawing comes at the box's device
    // size, then is filled with the colour where it covers it: the theme's own colour never
    // shows.
    QImageReader reader(path, "svg");
    const QRectF device = painter.transform().mapRect(box);
    reader.setScaledSize(device.size().toSize());
    QImage layer = reader.read();
    if (layer.isNull())
        return false;
    if (layer.format() != QImage::Format_ARGB32_Premultiplied)
        layer.convertTo(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&layer);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(layer.rect(), color);
    p.end();
    painter.drawImage(box, layer);
    return true;
}

namespace {

QString CacheKey(const QString &themeDir, const QString &name, int side, const QColor &color)
{
    return QStringLiteral("themeicon:%1:%2:%3:%4")
        .arg(themeDir, name)
        .arg(side)
        .arg(color.rgba(), 8, 16);
}

} // namespace

QPixmap ThemeIcons::InstalledPixmap(const QString &name, int side, const QColor &color)
{
    QPixmap cached;
    if (QPixmapCache::find(CacheKey(QStringLiteral("installed"), name, side, color), &cached))
        return cached;
    cached = Installed().Pixmap(name, side, color);
    if (!cached.isNull())
        QPixmapCache::insert(CacheKey(QStringLiteral("installed"), name, side, color), cached);
    return cached;
}

QPixmap ThemeIcons::Pixmap(const QString &name, int side, const QColor &color) const
{
    if (side <= 0)
        return QPixmap();
    const QString key = CacheKey(m_strThemeDir, name, side, color);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const bool painted = Paint(p, QRectF(0, 0, side, side), name, color);
    p.end();
    if (!painted)
        return QPixmap();
    cached = QPixmap::fromImage(image);
    QPixmapCache::insert(key, cached);
    return cached;
}
