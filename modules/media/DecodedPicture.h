#pragma once

#include "interfaces/IMediaWindowHost.h"

#include <QImage>
#include <QSize>

#include <array>
#include <memory>
#include <mutex>

struct AVFrame;
struct SwsContext;

// The conversions of one decoder's pictures to RGB32 (libswscale), shared by its pictures: a
// context for each pair of sizes in use (a window and a caption drawn at another size do not
// set each other's up again and again).
class PictureScaler
{
public:
    PictureScaler() = default;
    ~PictureScaler();

    PictureScaler(const PictureScaler &) = delete;
    PictureScaler &operator=(const PictureScaler &) = delete;

    bool Convert(const AVFrame &frame, uchar *bits, qsizetype bytesPerLine, const QSize &size);

private:
    struct Entry
    {
        SwsContext *context = nullptr;
        QSize from;
        int format = -1;
        QSize to;
    };

    std::mutex m_mutex;
    std::array<Entry, 4> m_entries{};
    std::size_t m_next = 0;             // the entry replaced next when none fits
};

// One picture as the decoder made it (its planes are shared with the decoder's pool, which
// never writes into them while this holds them), converted where it is shown.
class DecodedPicture final : public IVideoPicture
{
public:
    // Takes a new reference to `frame`'s planes.
    DecodedPicture(const AVFrame &frame, std::shared_ptr<PictureScaler> scaler);
    ~DecodedPicture();

    DecodedPicture(const DecodedPicture &) = delete;
    DecodedPicture &operator=(const DecodedPicture &) = delete;

    bool IsNull() const { return m_frame == nullptr; }
    QSize Size() const override;
    bool ConvertInto(uchar *bits, qsizetype bytesPerLine, const QSize &size) const override;

private:
    AVFrame *m_frame = nullptr;
    std::shared_ptr<PictureScaler> m_scaler;
};
