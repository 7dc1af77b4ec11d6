/*
 * Copies conference records into the values that the participant trees keep. FromRecord takes the
 * id and departments once and leaves the changeable fields to Refresh, which later updates use
 * alone.
 */
#include "conference/ParticipantItem.h"

#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"

#include <cstring>

ParticipantItem ParticipantItem::FromRecord(const ST_USER_ITEM_DEPT &record)
{
    ParticipantItem item;
    item.userId = record.userId;
    uint32_t second = 0;
    // Copied bytewise, so the field needs no alignment.
    std::memcpy(&second, record.reserved75, sizeof(second));
    item.department = record.sortValue;
    item.secondDepartment = second;
    item.Refresh(record);
    return item;
}

void ParticipantItem::Refresh(const ST_USER_ITEM_DEPT &record)
{
    name = RecordText::Wide(record.name);
    kind = record.kind;
    presenter = record.byte80;
    speak = record.floorState;
    broadcastBits = record.openChannels;
    audio = record.request82;
    videoBits = record.channels;
    channelCount = record.channelCount;
    spare = record.reserved85[0];
    std::memcpy(extra.data(), record.reserved92, sizeof(record.reserved92));
}

bool ParticipantItem::HasExtraSpeakerFlag() const
{
    uint8_t bytes[sizeof(extra)];
    std::memcpy(bytes, extra.data(), sizeof(bytes));
    return bytes[9] != 0;
}

DepartmentItem DepartmentItem::FromRecord(const ST_DEPT_ITEM &record)
{
    DepartmentItem item;
    item.value = record.id;
    item.parentValue = record.parentId;
    item.key = record.id + 10;
    item.top = record.kind == 9;
    // A name that fills the whole field has no terminator, so the length is limited to the field's
    // size.
    const QByteArray narrow(record.name, int(qstrnlen(record.name, sizeof(record.name))));
    item.name = CTextConvert::ToWide(narrow);
    // Only a null result leads to the GBK reading; an empty but non-null name is kept.
    if (item.name.isNull())
        item.name = CTextConvert::GbkToWide(narrow);
    return item;
}
