#pragma once

#include "interfaces/CsAnonymousId.h"
#include "interfaces/CsRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

// The roll call's records: the server's members with the anonymous participants of the room
// added, sorted by member id and marked present or absent by the room's participants; the
// filter and the export file's bytes.
namespace RollCallList {

struct Result
{
    std::vector<ST_ROLLCALL_ITEM> records;
    int attendance = 0;   // participants in the room
    int absence = 0;      // records marked absent
};

// `suffix` marks an anonymous participant's list name.
Result Build(const ST_ROLLCALL_ITEM *members, int count,
             const std::vector<ST_USER_ITEM_DEPT> &users, const QString &suffix);

// Filter 0 all, 1 present, 2 absent; anything else none.
std::vector<ST_ROLLCALL_ITEM> Filter(const std::vector<ST_ROLLCALL_ITEM> &records, int filter);

QString DisplayName(const ST_ROLLCALL_ITEM &record);
QString Name(const ST_ROLLCALL_ITEM &record);

// The status texts: [0] kind 1, [1] kinds 0 and 5, [2] the others; each pair present, absent.
struct StatusTexts
{
    QString present[3];
    QString absent[3];
};

// The export file: UTF-16LE with its byte-order mark, the time, an empty line and one line per
// record (number, name, status) with CR LF line ends.
QByteArray ExportBytes(const std::vector<ST_ROLLCALL_ITEM> &shown, const QDateTime &time,
                       const QString &anonymousSuffix, const StatusTexts &status);

} // namespace RollCallList
