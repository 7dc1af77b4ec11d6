#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <QMutex>
#include <vector>

// The images of menu items, shared by every menu of the process, with the command id that
// each image belongs to. Images are kept at the size they came in.
class CMenuImageList
{
public:
    static CMenuImageList &Instance();

    // Stores the image of a command (replacing one it had); returns its index.
    int SetImage(UINT_PTR id, const QImage &image);
    // Index of the command's image, -1 when it has none.
    int IndexOf(UINT_PTR id) const;
    // The image at index; null when the index is out of range.
    QImage Image(int index) const;
    int Count() const;
    void Clear();

private:
    mutable QMutex m_mutex;
    std::vector<QImage> m_images;
    std::vector<UINT_PTR> m_ids;
};
