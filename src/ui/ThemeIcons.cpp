#include "ui/ThemeIcons.h"

#include "foundation/AheadWork.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QStringList>

#include <condition_variable>
#include <mutex>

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

QString InstalledKey(const QString &name, int side, const QColor &color)
{
    return CacheKey(QStringLiteral("installed"), name, side, color);
}

// What DrawAhead's work draws, keyed as the pixmap cache keys the installed theme's icons.
// A paint never waits for the work to come to an icon: an icon it has not started yet is
// taken back and drawn by the paint itself (on a busy machine the work may wait long for a
// processor); only one the work is drawing right then is waited for.
class DrawnAhead
{
public:
    ~DrawnAhead() { m_work.Wait(); }

    void Start(std::vector<ThemeIcons::Wanted> icons)
    {
        m_work.Wait();
        {
            std::lock_guard lock(m_mutex);
            // Each icon once (two buttons may show the same one).
            std::erase_if(icons, [this](const ThemeIcons::Wanted &icon) {
                const QString key = InstalledKey(icon.name, icon.side, icon.color);
                if (m_pending.contains(key))
                    return true;
                m_pending << key;
                return false;
            });
        }
        m_work = AheadWork([this, icons = std::move(icons)] {
            const ThemeIcons theme = ThemeIcons::Installed();
            for (const ThemeIcons::Wanted &icon : icons) {
                const QString key = InstalledKey(icon.name, icon.side, icon.color);
                {
                    std::lock_guard lock(m_mutex);
                    if (!m_pending.removeOne(key))
                        continue;   // taken back by a paint
                    m_drawing = key;
                }
                QImage image = theme.Image(icon.name, icon.side, icon.color);
                std::lock_guard lock(m_mutex);
                if (!image.isNull())
                    m_drawn.insert(key, std::move(image));
                m_drawing.clear();
                m_done.notify_all();
            }
        });
    }

    // Draws nothing more that is not started yet and waits for the work to end; what it
    // drew is kept for the paints.
    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending.clear();
        }
        m_work.Wait();
    }

    // The icon drawn ahead (taken out); a null image when it was not asked for or not started
    // yet (then it is no longer drawn ahead).
    QImage Take(const QString &key)
    {
        std::unique_lock lock(m_mutex);
        if (m_pending.removeOne(key))
            return QImage();
        m_done.wait(lock, [&] { return m_drawing != key; });
        return m_drawn.take(key);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    QStringList m_pending;   // not started yet
    QString m_drawing;       // being drawn right now
    QHash<QString, QImage> m_drawn;
    AheadWork m_work;
};

DrawnAhead &Ahead()
{
    static DrawnAhead ahead;
    return ahead;
}

} // namespace

void ThemeIcons::DrawAhead(std::vector<Wanted> icons)
{
    Ahead().Start(std::move(icons));
}

void ThemeIcons::StopDrawingAhead()
{
    Ahead().Stop();
}

QPixmap ThemeIcons::InstalledPixmap(const QString &name, int side, const QColor &color)
{
    const QString key = InstalledKey(name, side, color);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    if (const QImage drawn = Ahead().Take(key); !drawn.isNull())
        cached = QPixmap::fromImage(drawn);
    else
        cached = Installed().Pixmap(name, side, color);
    if (!cached.isNull())
        QPixmapCache::insert(key, cached);
    return cached;
}

QImage ThemeIcons::Image(const QString &name, int side, const QColor &color) const
{
    if (side <= 0)
        return QImage();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const bool painted = Paint(p, QRectF(0, 0, side, side), name, color);
    p.end();
    return painted ? image : QImage();
}

QPixmap ThemeIcons::Pixmap(const QString &name, int side, const QColor &color) const
{
    if (side <= 0)
        return QPixmap();
    const QString key = CacheKey(m_strThemeDir, name, side, color);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QImage image = Image(name, side, color);
    if (image.isNull())
        return QPixmap();
    cached = QPixmap::fromImage(image);
    QPixmapCache::insert(key, cached);
    return cached;
}
