#include "media/VideoPicturePaint.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

namespace {

// The pixels of `target` in the painter's own image, when the picture may be written there
// directly: an image of 32-bit opaque-capable pixels at scale 1, a plain translation, nothing
// clipped away and no blending in the way. Null otherwise.
uchar *DirectPixels(QPainter &painter, const QRect &target, qsizetype &bytesPerLine)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping()
        || painter.opacity() < 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied
         && format != QImage::Format_ARGB32)
        || image->devicePixelRatio() != 1.0 || !image->isDetached())
        return nullptr;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return nullptr;
    const QRect onDevice = target.translated(int(transform.dx()), int(transform.dy()));
    if (transform.dx() != int(transform.dx()) || transform.dy() != int(transform.dy())
        || !image->rect().contains(onDevice))
        return nullptr;
    // A window paints within the region that needs it (in the device's coordinates).
    const QRegion allowed = engine->systemClip();
    if (!allowed.isEmpty() && QRegion(onDevice).subtracted(allowed) != QRegion())
        return nullptr;
    bytesPerLine = image->bytesPerLine();
    return image->bits() + qsizetype(onDevice.y()) * bytesPerLine + qsizetype(onDevice.x()) * 4;
}

} // namespace

void PaintVideoPicture(QPainter &painter, const IVideoPicture &picture, const QRect &target,
                       QImage &scratch)
{
    if (target.isEmpty())
        return;
    qsizetype bytesPerLine = 0;
    if (uchar *bits = DirectPixels(painter, target, bytesPerLine)) {
        if (!picture.ConvertInto(bits, bytesPerLine, target.size()))
            painter.fillRect(target, Qt::black);
        return;
    }
    if (scratch.size() != target.size() || !scratch.isDetached())
        scratch = QImage(target.size(), QImage::Format_RGB32);
    if (scratch.isNull()
        || !picture.ConvertInto(scratch.bits(), scratch.bytesPerLine(), target.size())) {
        painter.fillRect(target, Qt::black);
        return;
    }
    painter.drawImage(target.topLeft(), scratch);
}
