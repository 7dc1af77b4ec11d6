/*
 * Turns what was typed on the booking page into the values a web call carries. CheckFields comes
 * first and reports the first bad field; MakeForm does not check again, so it relies on that call.
 * MakeForm works out the end time, the weekly plan and the password state, copies them into a
 * record when one is given, and QueryText joins the result into one query text. WeekdayOf and
 * PlanDigit serve the two ways of numbering weekdays.
 */
#include "web/BookingForm.h"

#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Printable ASCII only ('!' to '~'), judged on the GBK bytes as the server stores them.
bool PrintableAscii(const QString &text)
{
    const QByteArray bytes = CTextConvert::WideToGbk(text);
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x21 && b <= 0x7E;
    });
}

BookingFault Fault(BookingFault::Kind kind, int field, unsigned textId)
{
    BookingFault fault;
    fault.kind = kind;
    fault.field = field;
    fault.textId = textId;
    return fault;
}

} // namespace

namespace Booking {

// An empty conference password passes, since it is optional, while the chair password must be
// present. Length is tested before characters, so a short password with bad characters reports its
// length.
BookingFault CheckFields(const BookingInput &input)
{
    if (input.name.isEmpty()
        || std::all_of(input.name.begin(), input.name.end(),
                       [](QChar c) { return c == QLatin1Char(' '); }))
        return Fault(BookingFault::NameEmpty, 0, 0);
    if (!input.confPwd.isEmpty()) {
        if (input.confPwd.size() < kMinPwd || input.confPwd.size() > kMaxPwd)
            return Fault(BookingFault::ConfPwdLength, 1, kPwdLengthText);
        if (!PrintableAscii(input.confPwd))
            return Fault(BookingFault::ConfPwdChars, 1, kPwdCharsText);
    }
    if (input.chairPwd.isEmpty())
        return Fault(BookingFault::ChairPwdEmpty, 2, 0);
    if (input.chairPwd.size() < kMinPwd || input.chairPwd.size() > kMaxPwd)
        return Fault(BookingFault::ChairPwdLength, 2, kPwdLengthText);
    if (!PrintableAscii(input.chairPwd))
        return Fault(BookingFault::ChairPwdChars, 2, kPwdCharsText);
    return {};
}

BookingForm MakeForm(const BookingInput &input, ST_WEB_CONF_INFO *record)
{
    BookingForm form;
    form.chairPwd = CTextConvert::ToMultiByte(input.chairPwd);
    form.confName = CTextConvert::ToMultiByte(input.name);
    form.confPwd = CTextConvert::ToMultiByte(input.confPwd);
    form.confDesc = CTextConvert::ToMultiByte(input.description);
    if (record) {
        RecordText::SetWide(record->confPwd, input.confPwd);
        RecordText::SetWide(record->confName, input.name);
        RecordText::SetWide(record->chairPwd, input.chairPwd);
        RecordText::SetWide(record->confDesc, input.description);
    }

    const QDateTime start(input.date, QTime(input.time.hour(), input.time.minute(),
                                            input.time.second()));
    // The end can fall on the next day: 23:00 plus 2 hours gives 01:00. A weekly booking keeps
    // only the clock times, so its over time may be smaller than its begin time.
    const QDateTime end = start.addSecs(qint64(input.hours) * 3600 + qint64(input.minutes) * 60);
    form.plan = QByteArray::number(PlanDigit(input.weekday));
    if (input.weekly) {
        form.beginTime = start.toString(QStringLiteral("HH:mm")).toLatin1();
        form.overTime = end.toString(QStringLiteral("HH:mm")).toLatin1();
        if (record) {
            RecordText::SetWide(record->beginTime, QString::fromLatin1(form.beginTime));
            RecordText::SetWide(record->overTime, QString::fromLatin1(form.overTime));
        }
    } else {
        // A single booking carries full dates instead of a weekly digit, so the plan set above is
        // emptied.
        form.plan.clear();
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        form.startTime = start.toString(format).toLatin1();
        form.endTime = end.toString(format).toLatin1();
        if (record) {
            RecordText::SetWide(record->startTime, QString::fromLatin1(form.startTime));
            RecordText::SetWide(record->endTime, QString::fromLatin1(form.endTime));
        }
    }
    form.maxUserCount = int(input.maxUserCount);
    form.isOnOff = "1";
    // The result is 2 when the no-password switch is on, 1 when it is off and no password was
    // typed, and 0 when a password was typed.
    if (input.confPwd.isEmpty() && !input.noConfPwd)
        form.isPublic = "1";
    else
        form.isPublic = input.noConfPwd ? "2" : "0";
    form.isReservedConf = input.weekly ? "2" : "1";
    if (record) {
        record->isOnOff = 1;
        record->isPublic = uint8_t(form.isPublic.toInt());
        record->confType = input.weekly ? 2 : 1;
        RecordText::SetNarrow(record->plan, form.plan);
    }
    return form;
}

QByteArray QueryText(const BookingForm &form)
{
    const std::pair<const char *, QByteArray> fields[] = {
        {"confName", form.confName},
        {"confPwd", form.confPwd},
        {"chairPwd", form.chairPwd},
        {"maxUserCount", QByteArray::number(form.maxUserCount)},
        {"isPublic", form.isPublic},
        {"isReservedConf", form.isReservedConf},
        {"isOnOff", form.isOnOff},
        {"startTime", form.startTime},
        {"endTime", form.endTime},
        {"plan", form.plan},
        {"beginTime", form.beginTime},
        {"overTime", form.overTime},
        {"confDesc", form.confDesc},
    };
    QByteArray query;
    // Each pair, the first included, starts with an ampersand, and unused values are sent as empty
    // ones rather than left out.
    for (const auto &[key, value] : fields)
        query += '&' + QByteArray(key) + '=' + value.toPercentEncoding();
    return query;
}

int WeekdayOf(const QDate &date)
{
    // Qt counts Monday 1 … Sunday 7.
    return date.isValid() ? date.dayOfWeek() % 7 + 1 : 0;
}

// Sunday moves from first to last: 1 becomes 7, while 2 (Monday) becomes 1 and 7 (Saturday)
// becomes 6.
int PlanDigit(int weekday)
{
    return weekday == 1 ? 7 : weekday - 1;
}

std::vector<uint32_t> SortedIds(std::vector<uint32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    // unique drops only equal neighbours, which is why the sort comes first: 7, 3, 7 becomes 3, 7,
    // 7 and then 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace Booking
