#include "TestPicture.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>

TestPicture::TestPicture(std::uint16_t mediaId, QString name)
    : m_mediaId(mediaId)
    , m_name(std::move(name))
    , m_background(QColor::fromHsv((mediaId * 47) % 360, 120, 90))
{
}

void TestPicture::Draw(QImage &image, QSize size, std::int64_t frame, int frameRate) const
{
    // A picture still held by a window is not drawn over: a fresh buffer costs less than a copy.
    if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached())
        image = QImage(size, QImage::Format_RGB32);
    const int w = size.width();
    const int h = size.height();
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h, m_background);

    // A bar sweeps across once every two seconds, a square circles the centre.
    const int period = std::max(1, frameRate * 2);
    const int phase = int(frame % period);
    const int barWidth = std::max(4, w / 16);
    const int barX = (w + barWidth) * phase / period - barWidth;
    painter.fillRect(barX, 0, barWidth, h, QColor(255, 255, 255, 90));
    const int radius = std::min(w, h) / 4;
    const double angle = 6.283185307 * phase / period;
    const int box = std::max(6, std::min(w, h) / 10);
    painter.fillRect(int(w / 2 + radius * std::cos(angle)) - box / 2,
                     int(h / 2 + radius * std::sin(angle)) - box / 2, box, box,
                     QColor(255, 210, 0));

    QFont font = painter.font();
    font.setPixelSize(std::max(10, h / 10));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, h / 12, w, h / 6), Qt::AlignHCenter | Qt::AlignVCenter, m_name);
    font.setPixelSize(std::max(8, h / 14));
    painter.setFont(font);
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    painter.drawText(QRect(0, h * 3 / 4, w, h / 6), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("%1  #%2  id %3").arg(time).arg(frame).arg(m_mediaId));
}
