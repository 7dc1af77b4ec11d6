#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

// One notice of the document layer for the file list window.
struct FileListNotify
{
    std::uint32_t kind = 0;
    std::uint32_t status = 0;
    QString text;
};
using FileListNotifyPtr = std::shared_ptr<FileListNotify>;

// The file list window's notices, pushed from any thread and taken one at a time on the UI
// thread.
class CFileListNotifyQueue
{
public:
    void Push(FileListNotifyPtr notify, bool toFront);
    // The front notice, or null when the queue is empty.
    FileListNotifyPtr Take();
    void Clear();
    // Removes the upload's progress notices (kinds 0 and 1), keeping the rest in order.
    void ClearProgress();
    std::size_t Size() const;

private:
    mutable std::mutex m_mutex;
    std::deque<FileListNotifyPtr> m_queue;
};
