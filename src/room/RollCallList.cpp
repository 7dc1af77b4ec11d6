/*
 * Turns the server's member list and the room's participants into the rows, the absence count and
 * the export bytes of a roll call. Build makes the complete set; Filter copies rows out of it and
 * ExportBytes writes the rows it is given, so both depend on the present marks Build has set. No
 * state is kept between calls.
 */
#include "room/RollCallList.h"

#include "interfaces/RecordText.h"

#include <algorithm>
#include <cstring>

namespace RollCallList {

namespace {

// Stops at the first zero or at the field's end, so a field filled to its last unit is not read
// beyond it.
QString Wide(const char16_t *text, std::size_t units)
{
    std::size_t n = 0;
    while (n < units && text[n])
        ++n;
    return QString::fromUtf16(text, qsizetype(n));
}

// Keeps at most 31 units so that a closing zero remains; a 30-unit name leaves room for one unit
// of the suffix.
void SetWide(char16_t (&field)[32], const QString &text)
{
    std::memset(field, 0, sizeof(field));
    const qsizetype n = std::min<qsizetype>(text.size(), 31);
    std::memcpy(field, text.utf16(), std::size_t(n) * sizeof(char16_t));
}

} // namespace

QString DisplayName(const ST_ROLLCALL_ITEM &record)
{
    return Wide(record.displayName, 32);
}

QString Name(const ST_ROLLCALL_ITEM &record)
{
    return Wide(record.name, 32);
}

Result Build(const ST_ROLLCALL_ITEM *members, int count,
             const std::vector<ST_USER_ITEM_DEPT> &users, const QString &suffix)
{
    Result result;
    result.attendance = int(users.size());
    if (members && count > 0)
        result.records.assign(members, members + count);
    std::vector<uint32_t> anonymous;
    for (const ST_USER_ITEM_DEPT &user : users) {
        if (user.secondId < kFirstAnonymousId)
            continue;
        ST_ROLLCALL_ITEM item{};
        item.memberId = user.secondId;
        std::memcpy(item.name, user.name, sizeof(item.name));
        item.kind = user.kind;
        item.present = 1;
        result.records.push_back(item);
        anonymous.push_back(uint32_t(user.secondId));
    }
    // Being stable, the sort keeps a server row ahead of an added row with the same id.
    std::stable_sort(result.records.begin(), result.records.end(),
                     [](const ST_ROLLCALL_ITEM &a, const ST_ROLLCALL_ITEM &b) {
                         return a.memberId < b.memberId;
                     });
    for (ST_ROLLCALL_ITEM &record : result.records) {
        // Presence is worked out afresh here; whatever the server's record said is discarded.
        record.present = 0;
        for (std::size_t j = 0; j < users.size(); ++j) {
            // An anonymous id sits in its own list no later than its user does among the users, so
            // this test matches first and the row gets its suffix. With a member followed by one
            // anonymous user, it matches at j = 0, not 1.
            const uint32_t anon = j < anonymous.size() ? anonymous[j] : 0;
            if (record.memberId == anon) {
                record.present = 1;
                SetWide(record.displayName, Name(record) + suffix);
                break;
            }
            if (record.memberId == users[j].secondId) {
                record.present = 1;
                record.kind = users[j].kind;
                break;
            }
        }
    }
    // Counted from the records: a participant who is no member would make total − attendance
    // smaller than the absent rows, or negative.
    result.absence = int(std::count_if(result.records.begin(), result.records.end(),
                                       [](const ST_ROLLCALL_ITEM &r) { return r.present == 0; }));
    return result;
}

std::vector<ST_ROLLCALL_ITEM> Filter(const std::vector<ST_ROLLCALL_ITEM> &records, int filter)
{
    std::vector<ST_ROLLCALL_ITEM> shown;
    for (const ST_ROLLCALL_ITEM &record : records) {
        if (filter == 0 || (filter == 1 && record.present) || (filter == 2 && !record.present))
            shown.push_back(record);
    }
    return shown;
}

QByteArray ExportBytes(const std::vector<ST_ROLLCALL_ITEM> &shown, const QDateTime &time,
                       const QString &anonymousSuffix, const StatusTexts &status)
{
    QString text = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("\r\n\r\n");
    int number = 0;
    for (const ST_ROLLCALL_ITEM &record : shown) {
        // The suffix is joined to the plain name here, so it is not cut to the 32-unit field as in
        // the display name.
        const QString name = record.memberId < kFirstAnonymousId ? DisplayName(record)
                                                                 : Name(record) + anonymousSuffix;
        const int group = record.kind == 1 ? 0 : (record.kind == 0 || record.kind == 5) ? 1 : 2;
        const QString state = record.present ? status.present[group] : status.absent[group];
        text += QStringLiteral("%1%2%3\r\n")
                    .arg(QString::number(++number), -6)
                    .arg(name, -16)
                    .arg(state);
    }
    // The length is given explicitly and each unit follows low byte first: the letter A becomes 41
    // 00.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

} // namespace RollCallList
