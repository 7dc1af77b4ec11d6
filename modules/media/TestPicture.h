#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// The moving test picture of a source without a camera: a colour per source, a bar that sweeps
// across with time, the participant's name and the current time.
class TestPicture
{
public:
    TestPicture(std::uint16_t mediaId, QString name);

    // Draws picture number `frame` into `image` (RGB32), reusing it when the size fits.
    void Draw(QImage &image, QSize size, std::int64_t frame, int frameRate) const;

private:
    std::uint16_t m_mediaId;
    QString m_name;
    QColor m_background;
};
