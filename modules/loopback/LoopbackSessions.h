#pragma once

#include "interfaces/CsCommandQueue.h"
#include "foundation/XCriticalSection.h"
#include "LoopbackTypes.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class IImHandler;

namespace Loopback {

// One conference-server log-in of a client (one ICsManager object that logged in).
struct CsSession
{
    uint32_t confId = 0;
    uint16_t userId = 0;
    QString name;
    uint8_t role = 0;
    bool anonymous = false;         // a guest of a conference with anonymous guests
    uint8_t floorState = 0;
    // The stop entry was queued; the session is gone. Set by the service's or a server
    // link's thread, read by the client's.
    std::atomic<bool> dropped{false};
    std::shared_ptr<CsCommandQueue> queue = std::make_shared<CsCommandQueue>();
    std::array<uint8_t, 32> userData{};

    // The id the file store records him by (the id his client logs in to the documents with).
    uint32_t DocumentUserId() const { return anonymous ? SecondIdOf(userId, true) : userId; }
};

// One IM manager object. The handler is called on the service thread under `section`, so
// that the object can unregister while an event is on its way.
struct ImSession
{
    XCriticalSection section;
    IImHandler *handler = nullptr;
    QString address;
    int port = 0;
    QString userName;
    bool connected = false;
};

} // namespace Loopback
