/*
 * Checks a dialed IPv4 address and keeps the list of earlier calls in an INI file. The list itself
 * stays with the caller: Load returns it, AddNewest changes it in place and Save writes it whole.
 * Load and Save share the key names and the ';' between address and time, so they must change
 * together.
 */
#include "room/H323History.h"

#include "foundation/TextConvert.h"
#include "platform/Profile.h"

namespace H323History {

using namespace Profile;

namespace {

const QString kSection = QStringLiteral("H323Record");
constexpr int kMaxValue = 260;

} // namespace

bool IsValidIPv4(const QString &text)
{
    if (text.count(u'.') != 3 || CTextConvert::ToMultiByte(text).size() >= kAddressField)
        return false;
    const QStringList parts = text.split(u'.');
    for (const QString &part : parts) {
        // Blanks may stand only before a number: "10. 0.0.1" passes, "10 .0.0.1" does not.
        qsizetype i = 0;
        while (i < part.size() && (part[i] == u' ' || part[i] == u'\t'))
            ++i;
        const QString digits = part.mid(i);
        if (digits.isEmpty() || digits.size() > 3)
            return false;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return false;
        }
        if (digits.toInt() > 255)
            return false;
    }
    return true;
}

std::vector<Record> Load(const QString &fileName)
{
    std::vector<Record> records;
    const int count = GetPrivateProfileInt(kSection, QStringLiteral("Count"), 0, fileName);
    // Count is only an upper bound: a larger one still stops at Record_21, and a bad record does
    // not end the loop.
    for (int n = 1; n <= count && n <= kMaxRecords; ++n) {
        const QString value = GetPrivateProfileString(kSection, QStringLiteral("Record_%1").arg(n),
                                                      QString(), fileName)
                                  .left(kMaxValue);
        const QStringList parts = value.split(u';');
        if (value.isEmpty() || parts.size() < 2)
            continue;
        records.push_back({parts[0], parts[1]});
    }
    return records;
}

bool Save(const QString &fileName, const std::vector<Record> &records)
{
    // The old section goes first, so a shorter list leaves no old Record_ keys behind.
    DeletePrivateProfileSection(kSection, fileName);
    bool ok = WritePrivateProfileString(kSection, QStringLiteral("Count"),
                                        QString::number(records.size()), fileName);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A ';' would split the record in the wrong place: the address never carries one.
        QString address = records[i].address;
        address.remove(u';');
        // The write stands before "&& ok", so the later records are still written after one has
        // failed.
        ok = WritePrivateProfileString(kSection, QStringLiteral("Record_%1").arg(i + 1),
                                       QStringLiteral("%1;%2").arg(address, records[i].time),
                                       fileName)
            && ok;
    }
    return ok;
}

void AddNewest(std::vector<Record> &records, const Record &record)
{
    records.insert(records.begin(), record);
    if (records.size() > std::size_t(kMaxRecords))
        records.resize(kMaxRecords);
}

} // namespace H323History
