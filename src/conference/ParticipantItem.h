#pragma once

#include "interfaces/CsRecords.h"

#include <QString>

#include <array>
#include <cstdint>

// What a participant tree keeps of one participant: a copy of the fields of his conference
// record that the trees show and act on. Each tree holds its own copies.
struct ParticipantItem
{
    uint16_t userId = 0;           // channel bits clear
    QString name;
    uint8_t kind = 0;              // 0 and 5 are the chair kinds, 5 a temporary administrator
    uint32_t department = 0;       // the department node's key is this value + 10
    uint32_t secondDepartment = 0; // copied, not read
    uint8_t presenter = 0;         // 0 none, 1 in the presenter queue, 2 presenter
    uint8_t speak = 0;             // 0 none, 1 asks to speak, 2 speaks
    uint8_t broadcastBits = 0;     // bit n: channel n is broadcast to the conference
    uint8_t receiveBits = 0;       // bit n: this client receives channel n
    uint8_t audio = 0;             // non-zero: the participant can be given the floor
    uint8_t videoBits = 0;         // bit n: channel n has video
    uint8_t channelCount = 0;
    uint8_t spare = 0;             // copied, not read
    std::array<uint32_t, 8> extra{};

    // A copy of the record's fields; the name stops at its terminator or at the field's end.
    static ParticipantItem FromRecord(const ST_USER_ITEM_DEPT &record);
    // The fields that a record update changes (everything but id, departments and receive bits).
    void Refresh(const ST_USER_ITEM_DEPT &record);

    uint32_t DepartmentKey() const { return department + 10; }
    // Kinds 0 and 5: the panel's actions are offered for them.
    bool IsPresent() const { return kind == 0 || kind == 5; }
    // The tenth byte of the extra block enters the participant in the speaker list.
    bool HasExtraSpeakerFlag() const;
    // Whether the speakers pane lists him: presenter or speak state 1 or 2.
    bool BelongsToSpeakers() const
    {
        return presenter == 1 || presenter == 2 || speak == 1 || speak == 2;
    }
};

// A department node's own data: its name and key; the tree counts the participants below it.
struct DepartmentItem
{
    uint32_t value = 0;            // the source record's id
    uint32_t parentValue = 0;      // the source record's parent id
    QString name;
    uint32_t key = 0;              // the source id + 10
    bool top = false;              // a top entry (kind 9 of the record): no parent
    uint32_t ParentKey() const { return parentValue + 10; }

    // A department from the server's record (narrow name in the process-wide text mode).
    static DepartmentItem FromRecord(const ST_DEPT_ITEM &record);
};
