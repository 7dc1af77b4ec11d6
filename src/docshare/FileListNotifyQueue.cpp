/*
 * A mutex-guarded deque of shared notices, where the front is the next one taken and a push to the
 * front overtakes those already waiting.
 */
#include "docshare/FileListNotifyQueue.h"

void CFileListNotifyQueue::Push(FileListNotifyPtr notify, bool toFront)
{
    // Null never enters the queue, so ClearProgress can dereference each element and a null from
    // Take means empty.
    if (!notify)
        return;
    std::lock_guard lock(m_mutex);
    if (toFront)
        m_queue.push_front(std::move(notify));
    else
        m_queue.push_back(std::move(notify));
}

FileListNotifyPtr CFileListNotifyQueue::Take()
{
    std::lock_guard lock(m_mutex);
    if (m_queue.empty())
        return {};
    FileListNotifyPtr front = std::move(m_queue.front());
    m_queue.pop_front();
    return front;
}

void CFileListNotifyQueue::Clear()
{
    std::lock_guard lock(m_mutex);
    m_queue.clear();
}

void CFileListNotifyQueue::ClearProgress()
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_queue, [](const FileListNotifyPtr &n) { return n->kind <= 1; });
}

std::size_t CFileListNotifyQueue::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}
