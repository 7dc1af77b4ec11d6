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
// The still part (background and name) is drawn once per size and copied into each picture.
// Used by one thread at a time.
class TestPicture
{
public:
    // Gives the buffer for the still part of a size (RGB32, any content); by default a new one.
    using Allocate = std::function<QImage(QSize size)>;

    TestPicture(std::uint16_t mediaId, QString name, Allocate allocate = {});

    // The still part's buffer, for reuse elsewhere; the next picture makes it again.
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

    std::uint16_t m_mediaId;
    QString m_name;
    Allocate m_allocate;
    QColor m_background;
    QImage m_base;
};
