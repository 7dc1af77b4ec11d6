#pragma once

#include "docshare/ShareWindows.h"

#include <map>

// Window lists as a test writes them: the windows, and the program path of each process
// (a process without one cannot be named).
class FakeShareWindowSource final : public IShareWindowSource
{
public:
    bool available = true;
    std::vector<ShareWindowInfo> windows;
    std::map<std::uint32_t, QString> paths;

    bool IsAvailable() const override { return available; }
    std::vector<ShareWindowInfo> TopLevelWindows() override { return windows; }
    QString ProcessPath(std::uint32_t processId) override
    {
        const auto it = paths.find(processId);
        return it == paths.end() ? QString() : it->second;
    }
};
