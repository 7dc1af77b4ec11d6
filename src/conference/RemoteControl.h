#pragma once

#include <cstdint>

class CShareState;
class IRoomControllerOps;
struct CRoomControlState;

// Remote control of a participant's screen and remote assistance between two participants.
//
// Control of the own screen is given only with the user's consent: a request (0x132 value 1,
// or an assistance answer 0x10d code 1) opens a question box; only the participant who asked
// can withdraw it (0x132 value 0 or 2), which closes the box without granting anything. A grant
// (0x133 result 1) is acted on only while this client's own request to that participant is
// pending, and control then goes to the participant who sent the grant.
class CRemoteControl
{
public:
    CRemoteControl(IRoomControllerOps &ops, CRoomControlState &state, CShareState &share);

    // ---- Received (length already checked); `from` is the sender's media id
    void OnAssist(uint16_t from, uint8_t value);                     // 0x10b
    void OnRequestAssist(uint16_t from, uint8_t first);              // 0x10c
    void OnResponseAssist(uint16_t from, uint8_t code);              // 0x10d
    void OnRequestControl(uint16_t from, uint8_t value);             // 0x132
    void OnResponseControl(uint16_t from, uint8_t result, uint32_t value); // 0x133

    // ---- Operations
    // Sends 0x132 to the peer: 1 asks for control, 0 ends it, 2 withdraws the request.
    void SendRequestControl(uint16_t peer, uint8_t value);
    // Grants (true) or ends control of the own screen by the peer and tells him (0x133).
    void RespondControl(bool granted);
    // Answers a control request (0x133) when the screen-share object accepts the peer.
    void AnswerControlRequest(uint16_t peer, uint8_t value);
    void SendResponseAssist(uint16_t peer, uint8_t code);
    // The full-screen bar cancels remote control (kind 0) or remote assistance (kind 1).
    void OnApplyControl(uint32_t remoteUserId, uint32_t kind);
    // The screen-share library reports the own screen's sending: 0 started, 1 stopped.
    void OnOwnScreenSending(int status);
    // A participant left the conference.
    void OnParticipantLeft(uint16_t userId);
    // Ends whatever remote control runs (the room stops or resumes its work): the control of a
    // peer's screen, the control of the own screen by a peer (with endControlledScreen the
    // screen-share object also ends it), or this client's pending request, which is withdrawn.
    void EndControl(bool endControlledScreen);

private:
    static bool SameUser(uint16_t a, uint16_t b);
    void ResumeViewedScreen(uint16_t sharer);
    void ShowNamedTip(unsigned textId, uint16_t from);
    void EndControlledByPeer();
    void WithdrawRequest();

    IRoomControllerOps &m_ops;
    CRoomControlState &m_state;
    CShareState &m_share;
};
