#pragma once

#include <atomic>

class IMediaWindowHost;

// The client's window host, shared by every channel of the stand-in.
class StandInHost
{
public:
    static StandInHost &Instance();

    void SetWindowHost(IMediaWindowHost *host) { m_host.store(host); }
    IMediaWindowHost *WindowHost() const { return m_host.load(); }

private:
    std::atomic<IMediaWindowHost *> m_host{nullptr};
};
