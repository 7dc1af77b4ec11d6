#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The H.323 dialing history in H323Record.ini (section [H323Record]: Count and Record_<n> =
// "<address>;<time>"), newest first, at most kMaxRecords; and the address check of the dial.
namespace H323History {

constexpr int kMaxRecords = 21;
// The narrow address field of the call request, terminator included.
constexpr int kAddressField = 64;

struct Record
{
    QString address;
    QString time;
};

// Four decimal numbers 0 to 255 separated by three dots, each number after optional blanks,
// nothing after the fourth, and short enough for the call request's field.
bool IsValidIPv4(const QString &text);

// The records of the file (a record without both parts is skipped).
std::vector<Record> Load(const QString &fileName);
// Rewrites Count and the records; false when the file cannot be written.
bool Save(const QString &fileName, const std::vector<Record> &records);
// Puts a new record first and drops the oldest beyond kMaxRecords.
void AddNewest(std::vector<Record> &records, const Record &record);

} // namespace H323History
