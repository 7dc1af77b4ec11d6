#pragma once

#include "interfaces/WebRecords.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The texts that the web cards and the detail window make from a web conference record.
// Language texts are handed in, so that the rules can be checked without a language table.
namespace WebConfTexts {

// The names of the plan's weekday digits 0 to 7 from the language table.
QStringList WeekdayNames();

// The card's weekday text of a plan: each digit's name followed by ","; exactly 21 characters
// become `everyDay`, otherwise the last "," becomes a blank. Characters other than the digits
// 0 to 7 take the name of digit 0.
QString CardWeekdays(const QByteArray &plan, const QStringList &names, const QString &everyDay);
// The detail window's weekday text: the names separated by ",".
QString DetailWeekdays(const QByteArray &plan, const QStringList &names);

QString CardId(uint32_t confId);
QString CardCount(const ST_WEB_CONF_INFO &info);
// The daily begin time of a weekly conference, else the start time.
QString TimeText(const ST_WEB_CONF_INFO &info);

// The length of a conference in minutes: end minus start for a one-off conference, the daily
// begin to end time for a weekly one (through midnight when the end is earlier). -1 for other
// kinds and for times that do not read.
int DurationMinutes(const ST_WEB_CONF_INFO &info);
// Hours and minutes in the format of language text 5375 ("%d h %d min"); a day or more keeps
// its whole hours.
QString DurationText(int minutes, const QString &format);

// The member summary: the first five names, each cut to 3 characters, separated by "、",
// then `countFormat` with the member count when there are more than five.
QString MemberSummary(const std::vector<ST_WEB_CONF_MEMBER> &members, const QString &countFormat);

} // namespace WebConfTexts
