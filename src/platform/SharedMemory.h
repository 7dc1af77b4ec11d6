#pragma once

#include <cstddef>
#include <cstdint>

// A block of System V shared memory that another process of this machine (an X server) can be
// given by its id. It is marked for removal at once, so it lives while someone has it attached:
// this object until it is destroyed, another process until it lets go. Invalid (no data) when
// the system refuses the block.
class CSharedMemory
{
public:
    explicit CSharedMemory(std::size_t size);
    ~CSharedMemory();

    CSharedMemory(const CSharedMemory &) = delete;
    CSharedMemory &operator=(const CSharedMemory &) = delete;

    bool IsValid() const { return m_data != nullptr; }
    int Id() const { return m_id; }
    std::uint8_t *Data() const { return m_data; }
    std::size_t Size() const { return m_data ? m_size : 0; }

private:
    int m_id = -1;
    std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
};
