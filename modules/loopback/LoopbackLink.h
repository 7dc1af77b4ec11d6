#pragma once

#include "LoopbackWire.h"

#include "interfaces/CsCommandEntry.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// One connection of a stand-in to the loopback server (tools/loopbackserver). Requests wait
// for their reply; command-queue entries and media frames that the server pushes are handed
// to the handlers on the link's own reader thread. A malformed frame from the server closes
// the link with a log line, as does a server that stops answering.
class LoopbackLink
{
public:
    struct Handlers
    {
        std::function<void(CsCommandEntry)> command;
        std::function<void(const LoopbackWire::MediaHeader &, const QByteArray &)> media;
        // Any other frame the server pushes (an IM event); false when it is malformed, which
        // closes the link.
        std::function<bool(uint16_t type, const QByteArray &payload)> event;
        std::function<void()> closed;   // once, when the link ends for any reason
    };

    // Connects when `address` is a loopback address (127.x.x.x or localhost) and a loopback
    // server answers there: the connection is taken within `timeoutMs`, and the server's Hello
    // comes within that or two seconds, whichever is longer. Null otherwise (the caller runs
    // the embedded service).
    static std::unique_ptr<LoopbackLink> Open(const QString &address, uint16_t port,
                                              LoopbackWire::Role role, int timeoutMs = 500);
    ~LoopbackLink();

    LoopbackLink(const LoopbackLink &) = delete;
    LoopbackLink &operator=(const LoopbackLink &) = delete;

    void SetHandlers(Handlers handlers);
    // Sends request `type` with `fields` (after the request id) and waits for the reply:
    // its result and the fields after the result. False when the link is closed or no reply
    // came within timeoutMs, and at once when made from a handler (on the reader thread, which
    // alone reads the reply): a handler hands such work to another thread.
    bool Call(uint16_t type, const QByteArray &fields, int32_t &result, QByteArray &answer,
              int timeoutMs = 5000);
    bool Send(uint16_t type, const QByteArray &payload);
    // Ends the connection at once (as a dropped network would).
    void Close();
    bool IsOpen() const { return !m_closed.load(); }
    uint16_t Port() const { return m_port; }

private:
    LoopbackLink(int fd, uint16_t port, uint32_t serverTimeoutMs);
    void ReadLoop();
    void Dispatch(const LoopbackWire::Frame &frame);
    void Finish();

    int m_fd = -1;
    uint16_t m_port = 0;
    int m_pingMs = 2000;
    std::atomic<bool> m_closed{false};
    std::mutex m_sendMutex;
    std::mutex m_mutex;
    std::condition_variable m_replied;
    uint32_t m_nextRequest = 1;
    std::map<uint32_t, std::optional<std::pair<int32_t, QByteArray>>> m_pending;
    Handlers m_handlers;
    bool m_finished = false;
    std::thread m_reader;
};
