/*
 * Manages one byte block with a capacity and a valid length, allocated here or lent by a caller.
 * Reserve is the one place that allocates, so SetData gets its room, or its refusal for a lent
 * block, from there.
 */
#include "record/XBuf.h"

#include <cstring>
#include <new>

CXBuf::CXBuf(std::uint32_t size)
{
    Reserve(size);
}

CXBuf::CXBuf(std::uint8_t *memory, std::uint32_t size)
    : m_capacity(memory ? size : 0)
    , m_memory(memory)
    , m_external(true)
{
}

bool CXBuf::Reserve(std::uint32_t size)
{
    if (size <= m_capacity)
        return true;
    if (m_external)
        return false;
    // The old block is released first, so a failed allocation leaves an empty buffer with null
    // data.
    m_data.reset();
    m_memory = nullptr;
    m_capacity = 0;
    m_length = 0;
    m_data.reset(new (std::nothrow) std::uint8_t[size]);
    if (!m_data)
        return false;
    m_memory = m_data.get();
    m_capacity = size;
    return true;
}

bool CXBuf::SetData(const void *src, std::uint32_t len)
{
    if (len > m_capacity && !Reserve(len))
        return false;
    if (len > 0)
        std::memcpy(m_memory, src, len);
    m_length = len;
    return true;
}

bool CXBuf::SetLength(std::uint32_t len)
{
    if (len > m_capacity)
        return false;
    m_length = len;
    return true;
}
