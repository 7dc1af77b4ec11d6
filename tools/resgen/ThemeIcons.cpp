#include "ThemeIcons.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

ThemeIcons::ThemeIcons(QString themeDir)
    : m_strThemeDir(std::move(themeDir))
{
}

QString ThemeIcons::FilePath(const QString &name) const
{
    // Symbolic icons live in scalable/<context>/<name>-symbolic.svg.
    const QString file = name + QStringLiteral("-symbolic.svg");
    QDirIterator it(m_strThemeDir + QStringLiteral("/scalable"), {file}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

bool ThemeIcons::Paint(QPainter &painter, const QRectF &box, const QString &name,
                       const QColor &color) const
{
    const QString path = FilePath(name);
    if (path.isEmpty())
        return false;
    QSvgRenderer svg(path);
    if (!svg.isValid())
        return false;
    // Drawn on a layer of the box's device size, then filled with the colour where the
    // drawing covers it: the theme's own colour never shows.
    const QRectF device = painter.transform().mapRect(box);
    QImage layer(device.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(QPointF(0, 0), device.size()));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(layer.rect(), color);
    p.end();
    painter.drawImage(box, layer);
    return true;
}
