/*
 * Packs names one after another into a fixed region and reads them back up to the first empty
 * name. The first name that does not fit closes the list, so no later, shorter name can take its
 * place.
 */
#include "media/DeviceNameList.h"

#include <cstring>

bool CDeviceNameList::Append(const QByteArray &name)
{
    // An embedded NUL would split the name into two entries.
    const QByteArray text = name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
    // The two bytes are the name's own NUL and the end mark: an empty 250-byte region takes a name
    // of at most 248 bytes.
    if (m_closed || m_offset + std::size_t(text.size()) + 2 > m_size) {
        m_closed = true;
        return false;
    }
    std::memcpy(m_region + m_offset, text.constData(), std::size_t(text.size()));
    m_offset += std::size_t(text.size());
    // The end mark itself is not written, so the region must be zeroed beforehand.
    m_region[m_offset++] = '\0';
    return true;
}

QList<QByteArray> CDeviceNameList::Read(const char *region, std::size_t size)
{
    QList<QByteArray> names;
    std::size_t offset = 0;
    while (offset < size && region[offset] != '\0') {
        const void *end = std::memchr(region + offset, '\0', size - offset);
        // A last name without a NUL runs to the region's end.
        const std::size_t length = end ? std::size_t(static_cast<const char *>(end)
                                                     - (region + offset))
                                       : size - offset;
        names.append(QByteArray(region + offset, qsizetype(length)));
        offset += length + 1;
    }
    return names;
}
