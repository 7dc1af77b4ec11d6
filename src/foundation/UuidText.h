#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// A UUID in the memory layout of the Windows GUID (little-endian fields as Windows stores them).
#pragma pack(push, 1)
struct QvUuid
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
#pragma pack(pop)
static_assert(sizeof(QvUuid) == 16);
static_assert(offsetof(QvUuid, Data2) == 4);
static_assert(offsetof(QvUuid, Data3) == 6);
static_assert(offsetof(QvUuid, Data4) == 8);

// Writes the 36-character text form (lowercase, no braces) into text; 0 when text is null,
// else 1.
int UuidToCString(const QvUuid &uuid, QString *text);

// Reads the 36-character text form (either letter case, no braces) into uuid.
// Returns 1 on success; 0 when uuid is null or the text is not a UUID (uuid then unchanged).
int UuidFromCString(const QString &text, QvUuid *uuid);
