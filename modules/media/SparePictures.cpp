#include "SparePictures.h"

SparePictures::SparePictures(qsizetype maxBytes)
    : m_maxBytes(maxBytes)
{
}

QImage SparePictures::Take(QSize size)
{
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
            if (it->size() == size) {
                QImage image = std::move(*it);
                m_spare.erase(it);
                m_bytes -= image.sizeInBytes();
                return image;
            }
        }
    }
    return QImage(size, QImage::Format_RGB32);
}

void SparePictures::Give(QImage image)
{
    // Only the caller holds a detached picture, so no other holder can appear while it is kept.
    if (image.isNull() || !image.isDetached() || image.format() != QImage::Format_RGB32)
        return;
    std::lock_guard lock(m_mutex);
    if (m_bytes + image.sizeInBytes() > m_maxBytes)
        return;
    m_bytes += image.sizeInBytes();
    m_spare.push_back(std::move(image));
}
