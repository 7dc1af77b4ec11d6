/*
 * Paints a synthetic moving picture into RGB32 buffers that belong to the caller. Draw redraws the
 * cached name band when the picture size changes, then erases what the buffer's marks name, or the
 * whole buffer when its first mark is null, and paints the bar, the square and the text line anew.
 * Restore does the erasing by filling with the background colour and copying the band's rows over
 * it. The marks must stay with their buffer, as they are the only record of what has to be erased.
 */
#include "TestPicture.h"

#include <QFont>
#include <QPainter>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>

// The hue steps by 47 degrees from one id to the next, so neighbouring ids get clearly different
// colours: id 10 gives 470 % 360 = 110.
TestPicture::TestPicture(std::uint16_t mediaId, QString name, Allocate allocate)
    : m_mediaId(mediaId)
    , m_name(std::move(name))
    , m_allocate(std::move(allocate))
    , m_background(QColor::fromHsv((mediaId * 47) % 360, 120, 90))
{
}

void TestPicture::MakeBase(QSize size)
{
    m_baseSize = size;
    m_band = QRect(0, size.height() / 12, size.width(), size.height() / 6);
    m_base = QImage();
    if (m_band.isEmpty())
        return;
    m_base = m_allocate ? m_allocate(m_band.size()) : QImage(m_band.size(), QImage::Format_RGB32);
    m_base.fill(m_background);
    QPainter painter(&m_base);
    QFont font = painter.font();
    font.setPixelSize(std::max(10, size.height() / 10));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(0, 0), m_band.size()), Qt::AlignHCenter | Qt::AlignVCenter,
                     m_name);
}

void TestPicture::Restore(QImage &image, const QRect &area) const
{
    // Clipping here lets callers pass marks that lie partly outside the picture, as the bar's does
    // at the start of its sweep.
    const QRect r = area & image.rect();
    if (r.isEmpty())
        return;
    const QRgb background = m_background.rgb();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y)) + r.left();
        std::fill_n(line, r.width(), background);
    }
    const QRect band = r & m_band;
    if (band.isEmpty() || m_base.isNull())
        return;
    // m_base holds only the band, so its rows count from the band's top; columns need no shift
    // because the band starts at x = 0.
    for (int y = band.top(); y <= band.bottom(); ++y)
        std::memcpy(image.scanLine(y) + band.left() * 4,
                    m_base.constScanLine(y - m_band.top()) + band.left() * 4,
                    std::size_t(band.width()) * 4);
}

void TestPicture::Draw(QImage &image, Marks &marks, std::int64_t frame, int frameRate)
{
    const QSize size = image.size();
    if (m_baseSize != size) {
        MakeBase(size);
        marks = {};
    }
    // A drawn bar is at least 4 pixels wide, so a null first mark means that the buffer has no
    // usable earlier picture.
    if (marks[0].isNull()) {
        Restore(image, image.rect());
    } else {
        for (const QRect &mark : marks)
            Restore(image, mark);
    }
    const int w = size.width();
    const int h = size.height();
    QPainter painter(&image);

    // A bar sweeps across once every two seconds, a square circles the centre.
    const int period = std::max(1, frameRate * 2);
    const int phase = int(frame % period);
    const int barWidth = std::max(4, w / 16);
    // The bar enters from beyond the left edge: at w = 640, barWidth = 40 and 15 pictures a
    // second, phase 0 gives -40 and phase 15 gives 300.
    const int barX = (w + barWidth) * phase / period - barWidth;
    marks[0] = QRect(barX, 0, barWidth, h);
    painter.fillRect(marks[0], m_background.lighter(160));
    const int radius = std::min(w, h) / 4;
    const double angle = 6.283185307 * phase / period;
    const int box = std::max(6, std::min(w, h) / 10);
    marks[1] = QRect(int(w / 2 + radius * std::cos(angle)) - box / 2,
                     int(h / 2 + radius * std::sin(angle)) - box / 2, box, box);
    painter.fillRect(marks[1], QColor(255, 210, 0));

    QFont font = painter.font();
    font.setPixelSize(std::max(8, h / 14));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    marks[2] = QRect(0, h * 3 / 4, w, h / 6);
    painter.drawText(marks[2], Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("%1  #%2  id %3").arg(time).arg(frame).arg(m_mediaId));
}
