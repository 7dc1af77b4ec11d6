#pragma once

#include "interfaces/IMediaWindowHost.h"

#include <QColor>
#include <QSize>

#include <mutex>
#include <vector>

// A decoded picture of four plain quarters (red, green / blue, white) that converts itself at
// any size, as the media library's pictures do, and notes the sizes it was converted at.
class FakeVideoPicture final : public IVideoPicture
{
public:
    explicit FakeVideoPicture(QSize size) : m_size(size) {}

    // The colour of the quarter that holds the point (x, y) of a picture of `size`.
    static QColor Quarter(QSize size, int x, int y)
    {
        const bool right = x >= size.width() / 2;
        const bool bottom = y >= size.height() / 2;
        if (!bottom)
            return right ? QColor(Qt::green) : QColor(Qt::red);
        return right ? QColor(Qt::white) : QColor(Qt::blue);
    }

    QSize Size() const override { return m_size; }
    bool ConvertInto(uchar *bits, qsizetype bytesPerLine, const QSize &size) const override
    {
        if (!bits || size.isEmpty() || bytesPerLine < qsizetype(size.width()) * 4)
            return false;
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(bits + y * bytesPerLine);
            for (int x = 0; x < size.width(); ++x)
                line[x] = Quarter(size, x, y).rgb();
        }
        std::lock_guard lock(m_mutex);
        m_converted.push_back(size);
        return true;
    }

    std::vector<QSize> Converted() const
    {
        std::lock_guard lock(m_mutex);
        return m_converted;
    }

private:
    QSize m_size;
    mutable std::mutex m_mutex;
    mutable std::vector<QSize> m_converted;
};
