#pragma once

#include "interfaces/CsRecords.h"

#include <QString>

#include <cstdint>
#include <memory>

class IRoomControllerOps;
struct CRoomControlState;

// The small operations that the room's panels call on the controller: answers about the own
// user and the participants, the participant's name of a media source, closing the room on the
// chair's command, the per-user audio of chat groups and a participant's video channel state.
// Every answer is 0, false or empty outside a conference.
class CPanelOps
{
public:
    CPanelOps(IRoomControllerOps &ops, CRoomControlState &state);

    // ---- Answers
    uint16_t GetSelfUserId() const;
    bool IsOwnMediaId(uint16_t mediaId) const;
    // The participant's sort value + 10; 0 when he is not in the conference.
    uint32_t GetUserVideoState(uint16_t mediaId) const;
    bool IsConfMode2() const;
    bool IsConfOpen() const;
    bool IsSelfPrivileged() const;
    // A copy of the participant's record; an empty record outside a conference, null when he
    // is not in it.
    std::shared_ptr<ST_USER_ITEM_DEPT> GetUserItem(uint16_t userId) const;
    // The participant's name; for channel c > 0 "<name>-<c + 1>"; for the own ids followed by
    // the own-video text in brackets.
    QString FormatUserName(uint16_t mediaId) const;
    int GetParticipantCount() const;
    uint8_t GetMediaShareState() const;

    // ---- Actions
    // The chair dissolved the conference: tell the user, then close the room without asking.
    void CloseRoomByCommand();
    // Writes byte 275 of the shared conference data.
    int SetConfByte275(uint8_t value);
    // A camera request for a media source: to its owner (0x107) or to the own camera.
    void OnVideoChannelState(uint16_t mediaId, uint8_t value);
    // A participant opened or closed one of his video channels (0x134).
    void OnVideoCommand(uint8_t action, uint16_t mediaId);

    // ---- Chat groups (audio by group)
    static uint32_t GroupOf(const ST_USER_ITEM_DEPT &user);
    int CountGroupMembers(uint32_t group) const;
    void StartGroupAudio(uint32_t group);
    void StopGroupAudio(uint32_t group);
    void SwitchGroupAudio();
    void LeaveGroup();
    void RegroupAudio();
    // A participant's chat-group membership changed (0x112: his user id).
    void OnChatGroupCommand(uint16_t userId);

private:
    uint32_t OwnGroup() const;
    uint32_t OwnPreviousGroup() const;

    IRoomControllerOps &m_ops;
    CRoomControlState &m_state;
};
