#pragma once

#include <cstdint>

class CPanelOps;
class CRemoteControl;
class CSenderRights;
class CShareState;
class IRoomControllerOps;
struct CRoomControlState;

// Dispatches the commands that other clients send this one (relayed by the conference server,
// conference-server command 0x513) by their code, 0x101 to 0x141. Before a handler reads a
// payload its length is checked against the code's layout, and a command that changes this
// client (device settings, camera, layout, closing the room, stopping the own screen or media
// share, stopping the viewed screen) is acted on only when its sender holds the right; anything
// else is logged and dropped.
class CSubCommandDispatcher
{
public:
    enum class Result {
        Handled,        // handed to its handler
        Ignored,        // a code without a handler, or a handler's precondition not met
        BadLength,      // the payload does not fit the code
        NoRight,        // the sender may not change this client that way
    };

    CSubCommandDispatcher(IRoomControllerOps &ops, CRoomControlState &state,
                          const CSenderRights &rights, CRemoteControl &control,
                          CShareState &share, CPanelOps &panels);

    // ICsHandler::OnTransmitCommand.
    void OnTransmitCommand(uint16_t to, uint16_t from, uint16_t code, const uint8_t *data,
                           uint16_t length);
    Result Dispatch(uint16_t to, uint16_t from, uint16_t code, const uint8_t *data,
                    uint16_t length);

    // What the last command came to (a dropped one is also logged).
    Result LastResult() const { return m_lastResult; }

    // Whether `length` payload bytes fit the code (codes without a handler take any length).
    static bool LengthFits(uint16_t code, uint16_t length);

private:
    bool SenderMayChange(uint16_t code, uint16_t from, const uint8_t *data) const;

    IRoomControllerOps &m_ops;
    CRoomControlState &m_state;
    const CSenderRights &m_rights;
    CRemoteControl &m_control;
    CShareState &m_share;
    CPanelOps &m_panels;
    Result m_lastResult = Result::Ignored;
};
