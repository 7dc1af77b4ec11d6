/*
 * Turns fields of the web records into the strings shown on cards and in the detail view. The
 * functions keep no state between calls; the language-dependent names and formats come in as
 * arguments, apart from WeekdayNames, which fetches them. Times are parsed from their text, and -1
 * is passed on as the sign of a duration that cannot be told.
 */
#include "web/WebConfTexts.h"

#include "foundation/ConfigManger.h"
#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

QString NameOf(char c, const QStringList &names)
{
    // A character outside 0 to 7 counts as digit 0.
    const int digit = c >= '0' && c <= '7' ? c - '0' : 0;
    return digit < names.size() ? names.at(digit) : QString();
}

QString JoinedNames(const QByteArray &plan, const QStringList &names)
{
    QString text;
    for (char c : plan) {
        // Commas in the plan are skipped and one is added after each name, so "1,3" and "13" give
        // the same text, ending in a comma that the callers deal with.
        if (c == ',')
            continue;
        text += NameOf(c, names);
        text += QLatin1Char(',');
    }
    return text;
}

// "%d-%d-%d %d:%d:%d"
bool ParseDateTime(const QString &text, QDateTime &out)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d+)-(\\d+)-(\\d+)\\s+(\\d+):(\\d+)(?::(\\d+))?"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return false;
    // UTC has no daylight saving change that could add or drop an hour between start and end.
    out = QDateTime(date, time, Qt::UTC);
    return true;
}

// "%d:%d" as minutes of the day.
int DayMinutes(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+):(\\d+)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return -1;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    // "9:30" gives 570, while "24:00" is refused.
    return h < 24 && min < 60 ? h * 60 + min : -1;
}

} // namespace

namespace WebConfTexts {

QStringList WeekdayNames()
{
    return {GetLangString(628),  GetLangString(5291), GetLangString(5294), GetLangString(5297),
            GetLangString(5300), GetLangString(5303), GetLangString(5306), GetLangString(5309)};
}

QString CardWeekdays(const QByteArray &plan, const QStringList &names, const QString &everyDay)
{
    QString text = JoinedNames(plan, names);
    // Seven names of two characters, each followed by a comma, are 21 characters long.
    if (text.size() == 21)
        return everyDay;
    if (!text.isEmpty())
        text[text.size() - 1] = QLatin1Char(' ');
    return text;
}

QString DetailWeekdays(const QByteArray &plan, const QStringList &names)
{
    QString text = JoinedNames(plan, names);
    text.chop(text.isEmpty() ? 0 : 1);
    return text;
}

QString CardId(uint32_t confId)
{
    return QString::asprintf("%08d", int(confId));
}

QString CardCount(const ST_WEB_CONF_INFO &info)
{
    return QString::asprintf("%d/%d", int(info.onlineCount), int(info.maxUserCount));
}

QString TimeText(const ST_WEB_CONF_INFO &info)
{
    return info.confType == 2 ? RecordText::Wide(info.beginTime) : RecordText::Wide(info.startTime);
}

int DurationMinutes(const ST_WEB_CONF_INFO &info)
{
    if (info.confType == 1) {
        QDateTime start;
        QDateTime end;
        if (!ParseDateTime(RecordText::Wide(info.startTime), start)
            || !ParseDateTime(RecordText::Wide(info.endTime), end) || end < start) {
            return -1;
        }
        return int(start.secsTo(end) / 60);
    }
    if (info.confType == 2) {
        const int begin = DayMinutes(RecordText::Wide(info.beginTime));
        const int over = DayMinutes(RecordText::Wide(info.overTime));
        // Must come before the sum, which would turn -1 into a plausible length. A span past
        // midnight gains a day: 22:00 to 01:30 is 90 + 1440 - 1320 = 210 minutes.
        if (begin < 0 || over < 0)
            return -1;
        // Equal times are a whole day.
        return over > begin ? over - begin : over + 24 * 60 - begin;
    }
    return -1;
}

QString DurationText(int minutes, const QString &format)
{
    if (minutes < 0)
        return {};
    QString text = format;
    // Each pass fills the first %d still left, hours before minutes. The format is searched and
    // replaced, not handed to a printf function, so a missing placeholder just drops its number.
    for (int value : {minutes / 60, minutes % 60}) {
        const qsizetype at = text.indexOf(QLatin1String("%d"));
        if (at >= 0)
            text.replace(at, 2, QString::number(value));
    }
    return text;
}

QString MemberSummary(const std::vector<ST_WEB_CONF_MEMBER> &members, const QString &countFormat)
{
    QString text;
    int added = 0;
    for (const ST_WEB_CONF_MEMBER &member : members) {
        if (added >= 5)
            break;
        // Whole names: the label they go into is cut to its room, with its tooltip.
        text += RecordText::Wide(member.displayName);
        text += QChar(0x3001);
        ++added;
    }
    text.chop(text.isEmpty() ? 0 : 1);
    // The number is that of all members, not of those left out: seven members give five names and
    // a 7.
    if (members.size() > 5) {
        QString count = countFormat;
        const qsizetype at = count.indexOf(QLatin1String("%d"));
        if (at >= 0)
            count.replace(at, 2, QString::number(members.size()));
        text += count;
    }
    return text;
}

} // namespace WebConfTexts
