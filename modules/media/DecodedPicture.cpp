#include "DecodedPicture.h"

#include <climits>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

PictureScaler::~PictureScaler()
{
    for (Entry &entry : m_entries)
        sws_freeContext(entry.context);
}

bool PictureScaler::Convert(const AVFrame &frame, uchar *bits, qsizetype bytesPerLine,
                            const QSize &size)
{
    const QSize from(frame.width, frame.height);
    if (!bits || from.isEmpty() || size.isEmpty() || bytesPerLine < qsizetype(size.width()) * 4
        || bytesPerLine > INT_MAX)
        return false;
    std::lock_guard lock(m_mutex);
    Entry *entry = nullptr;
    for (Entry &candidate : m_entries) {
        if (candidate.context && candidate.from == from && candidate.format == frame.format
            && candidate.to == size) {
            entry = &candidate;
            break;
        }
    }
    if (!entry) {
        entry = &m_entries[m_next];
        m_next = (m_next + 1) % m_entries.size();
        sws_freeContext(entry->context);
        // BGRA in memory is Qt's RGB32 on a little-endian machine, its alpha byte opaque.
        entry->context = sws_getContext(from.width(), from.height(), AVPixelFormat(frame.format),
                                        size.width(), size.height(), AV_PIX_FMT_BGRA,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
        entry->from = from;
        entry->format = frame.format;
        entry->to = size;
        if (!entry->context)
            return false;
    }
    uint8_t *target[4] = {bits, nullptr, nullptr, nullptr};
    const int stride[4] = {int(bytesPerLine), 0, 0, 0};
    return sws_scale(entry->context, frame.data, frame.linesize, 0, from.height(), target, stride)
           == size.height();
}

DecodedPicture::DecodedPicture(const AVFrame &frame, std::shared_ptr<PictureScaler> scaler)
    : m_scaler(std::move(scaler))
{
    m_frame = av_frame_alloc();
    if (m_frame && av_frame_ref(m_frame, &frame) < 0)
        av_frame_free(&m_frame);
}

DecodedPicture::~DecodedPicture()
{
    av_frame_free(&m_frame);
}

QSize DecodedPicture::Size() const
{
    return m_frame ? QSize(m_frame->width, m_frame->height) : QSize();
}

bool DecodedPicture::ConvertInto(uchar *bits, qsizetype bytesPerLine, const QSize &size) const
{
    return m_frame && m_scaler && m_scaler->Convert(*m_frame, bits, bytesPerLine, size);
}
