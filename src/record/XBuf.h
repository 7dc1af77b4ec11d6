#pragma once

#include <cstdint>
#include <memory>

// One reusable byte buffer of a CXBufPool.
class CXBuf
{
public:
    explicit CXBuf(std::uint32_t size);
    virtual ~CXBuf() = default;

    CXBuf(const CXBuf &) = delete;
    CXBuf &operator=(const CXBuf &) = delete;

    std::uint8_t *GetData() { return m_data.get(); }
    const std::uint8_t *GetData() const { return m_data.get(); }
    std::uint32_t GetLength() const { return m_length; }
    std::uint32_t GetCapacity() const { return m_capacity; }

    // Makes room for size bytes; the old contents are not kept when it grows. False (and
    // capacity 0) when the memory cannot be had.
    bool Reserve(std::uint32_t size);
    // Copies len bytes in, growing the buffer when needed; false when it cannot grow.
    bool SetData(const void *src, std::uint32_t len);
    // Sets the valid length after the caller wrote into GetData() itself; false beyond the
    // capacity.
    bool SetLength(std::uint32_t len);

private:
    std::uint32_t m_capacity = 0;
    std::uint32_t m_length = 0;
    std::unique_ptr<std::uint8_t[]> m_data;
};
