#pragma once

#include <cstdint>

class IRoomControllerOps;
struct CRoomControlState;

// Sharing of screens and media files in the conference: the own screen and the own media file
// (announced to everybody and recorded in the shared conference data, where a participant who
// joins later finds them), and what other participants announce (0x108, 0x10a).
class CShareState
{
public:
    CShareState(IRoomControllerOps &ops, CRoomControlState &state);

    // ---- Own sharing
    // Needs the screen-share object; 1 when the sharing began, 0 otherwise.
    int StartOwnScreenShare();
    // Needs the object, the own screen being shared and a conference manager.
    void StopOwnScreenShare();
    void StartMediaShare();
    void StopMediaShare();
    // A newcomer is told about the own media file while it is broadcast (presenter only).
    void SendMediaShareTo(uint16_t userId);
    // Tells everybody (0x108) that the own screen is shared (true) or no longer (false).
    void AnnounceOwnScreen(bool sharing);
    // Writes the own user as the current screen sharer into the shared conference data
    // (true), or clears the sharer (false).
    void WriteScreenSharer(bool sharing);

    // ---- Received (length and sender already checked)
    void OnScreenCommand(uint16_t from, uint8_t startRecv, uint16_t sharerId, uint32_t value);
    void OnMediaCommand(uint16_t from, uint8_t state);

private:
    void Notify(unsigned textId);

    IRoomControllerOps &m_ops;
    CRoomControlState &m_state;
};
