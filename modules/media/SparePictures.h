#pragma once

#include <QImage>
#include <QSize>

#include <mutex>
#include <vector>

// Picture buffers that no render stream uses any more, kept up to a limit for the next one that
// needs a buffer of the same size: a new stream reuses memory already in use by the process
// instead of faulting in fresh pages. Safe from any thread.
class SparePictures
{
public:
    explicit SparePictures(qsizetype maxBytes);

    // An RGB32 picture of that size that nobody else holds; its content is left over.
    QImage Take(QSize size);
    // Keeps the picture when nobody else holds it (a window may still show it) and there is
    // room; else lets it go.
    void Give(QImage image);

private:
    const qsizetype m_maxBytes;
    std::mutex m_mutex;
    std::vector<QImage> m_spare;
    qsizetype m_bytes = 0;
};
