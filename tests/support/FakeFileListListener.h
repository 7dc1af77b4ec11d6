#pragma once

#include "interfaces/IDocShare.h"

#include <atomic>
#include <mutex>
#include <vector>

// The file-list listener: keeps the codes it was called with (from any thread).
class FakeFileListListener final : public IFileListMsgResult
{
public:
    void OnFileListResult(std::int32_t status, std::uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        m_codes.push_back(status);
    }
    std::vector<std::int32_t> Codes() const
    {
        std::lock_guard lock(m_mutex);
        return m_codes;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::int32_t> m_codes;
};
