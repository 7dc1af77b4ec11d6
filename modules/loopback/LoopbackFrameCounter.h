#pragma once

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <optional>

// The picture number of a test picture sent through the loopback server, as a row of black
// and white blocks along its top edge: large enough to survive video compression, so that the
// receiving side can read which picture it shows (and see that they advance). Header only:
// the media stand-in draws it, tests read it; both link Qt Gui.
namespace LoopbackFrameCounter {

constexpr int kBits = 20;
// The row has 32 cells across the width, each 1/18 of the height high (20 x 20 pixels in a
// picture of 640 x 360), so that it reads the same in a scaled copy of the picture. A white
// start cell, the bits from the highest, a black stop cell.
constexpr int kColumns = 32;
constexpr int kRows = 18;

inline QRectF Cell(QSize size, int index)
{
    const double w = double(size.width()) / kColumns;
    const double h = double(size.height()) / kRows;
    return QRectF(index * w, 0, w, h);
}

inline bool Fits(QSize size)
{
    return size.width() >= kColumns * 4 && size.height() >= kRows * 4;
}

inline void Stamp(QImage &image, uint32_t frame)
{
    if (!Fits(image.size()))
        return;
    QPainter painter(&image);
    painter.fillRect(Cell(image.size(), 0), Qt::white);
    for (int bit = 0; bit < kBits; ++bit) {
        const bool on = (frame >> (kBits - 1 - bit)) & 1u;
        painter.fillRect(Cell(image.size(), bit + 1), on ? Qt::white : Qt::black);
    }
    painter.fillRect(Cell(image.size(), kBits + 1), Qt::black);
}

// The number, when the picture carries one.
inline std::optional<uint32_t> Read(const QImage &image)
{
    if (!Fits(image.size()))
        return std::nullopt;
    const auto lit = [&](int index) {
        const QPointF centre = Cell(image.size(), index).center();
        return qGray(image.pixel(int(centre.x()), int(centre.y()))) > 128;
    };
    if (!lit(0) || lit(kBits + 1))
        return std::nullopt;
    uint32_t frame = 0;
    for (int bit = 0; bit < kBits; ++bit)
        frame = (frame << 1) | (lit(bit + 1) ? 1u : 0u);
    return frame;
}

} // namespace LoopbackFrameCounter
