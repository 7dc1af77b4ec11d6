#pragma once

struct ST_SERVER_ADDR;

// What the relay-server dialog asks of the conference-entry handler once a server is chosen.
class ITransSvrOwner
{
public:
    // Hands the chosen server's record to the room controller and logs in to its conference
    // server.
    virtual void UseRelayServer(const ST_SERVER_ADDR &server) = 0;
    // Whether that log-in entered the conference.
    virtual bool IsRoomEntered() const = 0;

protected:
    ~ITransSvrOwner() = default;
};
