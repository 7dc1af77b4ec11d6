/*
 * Pairs two parallel vectors: the same position holds a command id and its image, so both must
 * change under one lock. Images are replaced in place or appended, which keeps an index valid
 * until Clear.
 */
#include "ui/MenuImageList.h"

#include <QMutexLocker>

#include <algorithm>

CMenuImageList &CMenuImageList::Instance()
{
    // Built on the first call; C++ makes that initialisation thread-safe.
    static CMenuImageList list;
    return list;
}

int CMenuImageList::SetImage(UINT_PTR id, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it != m_ids.end()) {
        const auto index = std::distance(m_ids.begin(), it);
        m_images[size_t(index)] = image;
        return int(index);
    }
    m_ids.push_back(id);
    m_images.push_back(image);
    return int(m_ids.size() - 1);
}

int CMenuImageList::IndexOf(UINT_PTR id) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : int(std::distance(m_ids.begin(), it));
}

QImage CMenuImageList::Image(int index) const
{
    QMutexLocker lock(&m_mutex);
    if (index < 0 || size_t(index) >= m_images.size())
        return {};
    // QImage shares its data by reference count, so the returned copy outlives a later Clear.
    return m_images[size_t(index)];
}

int CMenuImageList::Count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_images.size());
}

void CMenuImageList::Clear()
{
    QMutexLocker lock(&m_mutex);
    m_images.clear();
    m_ids.clear();
}
