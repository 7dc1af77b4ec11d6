#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

// The moving test picture of a source without a camera: a colour per source, a bar that sweeps
// across with time, a square circling the centre, the participant's name and the current time.
// The still part is the background colour and the band with the name, which is drawn once per
// size; each picture restores only what the last one in the same buffer drew over.
// Used by one thread at a time.
class TestPicture
{
public:
    // Gives the buffer for the name's band of a size (RGB32, any content); by default a new one.
    using Allocate = std::function<QImage(QSize size)>;

    TestPicture(std::uint16_t mediaId, QString name, Allocate allocate = {});

    // The name band's buffer, for reuse elsewhere; the next picture makes it again.
    QImage TakeBase() { return std::move(m_base); }

    // What a picture drew over the still part, so that the next picture into the same buffer
    // restores only that.
    using Marks = std::array<QRect, 3>;

    // Draws picture number `frame` into `image`, which must be RGB32 of the wanted size.
    // `marks` are the buffer's marks from its last picture (empty for a new buffer) and are
    // replaced by this picture's.
    void Draw(QImage &image, Marks &marks, std::int64_t frame, int frameRate);

private:
    void MakeBase(QSize size);
    // Puts the still part back into `area` of `image`.
    void Restore(QImage &image, const QRect &area) const;

    std::uint16_t m_mediaId;
    QString m_name;
    Allocate m_allocate;
    QColor m_background;
    QSize m_baseSize;       // the picture size the band was drawn for
    QRect m_band;           // where the band lies in such a picture
    QImage m_base;          // the band
};
