#pragma once

#include "platform/SharedMemory.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include <cstdint>

struct xcb_connection_t;

// A picture in memory shared with the X server, put into a window with MIT-SHM's PutImage.
// The picture is a whole image of its own size, so the server copies it row by row straight
// from the shared memory (a part of a wider image, as Qt's backing store hands over, goes
// through a scratch pixmap and a slower blit).
//
// The server reads the memory after the request has gone, until it has carried the put out
// (CXRequestFence tells, by the put's request number): the image is not to be written before.
// Invalid when the server has no MIT-SHM, refuses the memory, or its screen is not 24 bits
// deep (the image is RGB32, which such a screen takes as it is).
class CXShmPicture
{
public:
    CXShmPicture(xcb_connection_t *connection, QSize size);
    ~CXShmPicture();

    CXShmPicture(const CXShmPicture &) = delete;
    CXShmPicture &operator=(const CXShmPicture &) = delete;

    bool IsValid() const { return m_segment != 0; }
    QSize Size() const { return m_image.size(); }
    // RGB32 over the shared memory; write it only once the last put was carried out.
    QImage &Image() { return m_image; }
    const QImage &Image() const { return m_image; }
    // The image's pixels, for writing from another thread (the image itself belongs to the
    // thread that made the picture).
    uchar *Bits() const { return m_memory.Data(); }
    qsizetype BytesPerLine() const { return m_image.bytesPerLine(); }
    // Whether it was put, and the last put's request number.
    bool WasPut() const { return m_wasPut; }
    unsigned int LastPut() const { return m_lastPut; }

    // Puts the whole picture at `at` in `window`, only where `clip` (window coordinates) lets
    // it. The request waits in the connection's buffer until someone flushes it. False when
    // invalid.
    bool Put(std::uint32_t window, QPoint at, const QRegion &clip);

private:
    xcb_connection_t *m_connection = nullptr;
    CSharedMemory m_memory;
    QImage m_image;
    std::uint32_t m_segment = 0;
    std::uint32_t m_gc = 0;
    std::uint32_t m_gcWindow = 0;
    QRegion m_clip;              // the GC's
    unsigned int m_lastPut = 0;
    bool m_wasPut = false;
};
