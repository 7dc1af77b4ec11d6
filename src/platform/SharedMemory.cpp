/*
 * Creates a private block, attaches it and marks it for removal, in that order, and detaches it on
 * destruction.
 */
#include "platform/SharedMemory.h"

#include <sys/ipc.h>
#include <sys/shm.h>

CSharedMemory::CSharedMemory(std::size_t size) : m_size(size)
{
    if (size == 0)
        return;
    m_id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (m_id < 0)
        return;
    void *address = shmat(m_id, nullptr, 0);
    // Runs after a failed attach too, so that no block is left behind.
    shmctl(m_id, IPC_RMID, nullptr);
    if (address != reinterpret_cast<void *>(-1))
        m_data = static_cast<std::uint8_t *>(address);
}

CSharedMemory::~CSharedMemory()
{
    if (m_data)
        shmdt(m_data);
}
