#pragma once

#include "interfaces/DsRecords.h"
#include "interfaces/RecordText.h"
#include "login/ITransSvrOwner.h"

#include <QByteArray>

#include <vector>

// The conference-entry handler as the relay-server dialog sees it: records the servers it was
// handed and enters the room or not, as the test says.
class FakeTransSvrOwner final : public ITransSvrOwner
{
public:
    void UseRelayServer(const ST_SERVER_ADDR &server) override
    {
        used.push_back(RecordText::Narrow(server.mediaAddress));
        entered = enters;
    }
    bool IsRoomEntered() const override { return entered; }

    bool enters = true;
    bool entered = false;
    std::vector<QByteArray> used;
};
