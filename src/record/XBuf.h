#pragma once

#include <cstdint>
#include <memory>

// One reusable byte buffer of a CXBufPool.
class CXBuf
{
public:
    explicit CXBuf(std::uint32_t size);
    // A buffer over `size` bytes at `memory`, which its owner keeps for the buffer's life (such
    // as memory shared with another process); it never grows beyond them.
    CXBuf(std::uint8_t *memory, std::uint32_t size);
    virtual ~CXBuf() = default;

    CXBuf(const CXBuf &) = delete;
    CXBuf &operator=(const CXBuf &) = delete;

    std::uint8_t *GetData() { return m_memory; }
    const std::uint8_t *GetData() const { return m_memory; }
    std::uint32_t GetLength() const { return m_length; }
    std::uint32_t GetCapacity() const { return m_capacity; }

    // Makes room for size bytes; the old contents are not kept when it grows. False (and
    // capacity 0) when the memory cannot be had; false, and unchanged, for memory of another
    // owner, which cannot grow.
    bool Reserve(std::uint32_t size);
    // Copies len bytes in, growing the buffer when needed; false when it cannot grow.
    bool SetData(const void *src, std::uint32_t len);
    // Sets the valid length after the caller wrote into GetData() itself; false beyond the
    // capacity.
    bool SetLength(std::uint32_t len);

    // Where the contents belong in their stream (the recorder's pictures: the frame they are
    // for), set by the producer for the consumer; the pool leaves it alone.
    std::uint64_t GetPosition() const { return m_position; }
    void SetPosition(std::uint64_t position) { m_position = position; }

private:
    std::uint32_t m_capacity = 0;
    std::uint32_t m_length = 0;
    std::unique_ptr<std::uint8_t[]> m_data;  // null for memory of another owner
    std::uint8_t *m_memory = nullptr;
    bool m_external = false;
    std::uint64_t m_position = 0;
};
