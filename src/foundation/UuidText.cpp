#include "foundation/UuidText.h"

#include <QUuid>

#include <cstring>

int UuidToCString(const QvUuid &uuid, QString *text)
{
    if (!text)
        return 0;
    QUuid value(uuid.Data1, uuid.Data2, uuid.Data3, uuid.Data4[0], uuid.Data4[1], uuid.Data4[2],
                uuid.Data4[3], uuid.Data4[4], uuid.Data4[5], uuid.Data4[6], uuid.Data4[7]);
    *text = value.toString(QUuid::WithoutBraces);
    return 1;
}

int UuidFromCString(const QString &text, QvUuid *uuid)
{
    if (!uuid)
        return 0;
    if (text.size() != 36)
        return 0;
    const QUuid value = QUuid::fromString(text);
    // QUuid gives the nil UUID for text it cannot read, so only the nil text itself may give it.
    if (value.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return 0;
    uuid->Data1 = value.data1;
    uuid->Data2 = value.data2;
    uuid->Data3 = value.data3;
    std::memcpy(uuid->Data4, value.data4, sizeof(uuid->Data4));
    return 1;
}
