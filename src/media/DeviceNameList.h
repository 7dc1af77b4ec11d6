#pragma once

#include <QByteArray>
#include <QList>

#include <cstddef>

// A list of NUL-terminated narrow names packed into a fixed region of the device-parameter
// block. A name is appended only while it fits with two bytes to spare, so that every list ends
// in an empty name; the rest of the region stays zero.
class CDeviceNameList
{
public:
    CDeviceNameList(char *region, std::size_t size) : m_region(region), m_size(size) {}

    // Appends one name; false (and the list is closed) when it does not fit.
    bool Append(const QByteArray &name);
    std::size_t Offset() const { return m_offset; }
    bool IsClosed() const { return m_closed; }

    // The names of a region, up to the first empty name or the region's end.
    static QList<QByteArray> Read(const char *region, std::size_t size);

private:
    char *m_region;
    std::size_t m_size;
    std::size_t m_offset = 0;
    bool m_closed = false;
};
