#pragma once

#include "interfaces/WebRecords.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <vector>

// What the booking page holds when the user submits: the typed texts, the switches and the
// chosen start and duration.
struct BookingInput
{
    QString name;
    QString confPwd;
    QString chairPwd;
    QString description;
    bool noConfPwd = false;   // the password switch: no conference password at all
    bool weekly = false;
    QDate date;
    QTime time;
    int hours = 2;
    int minutes = 0;
    int weekday = 0;          // 1 Sunday … 7 Saturday
    uint32_t maxUserCount = 0;
};

// The values sent to the web manager, as narrow text in the process-wide text mode; numbers
// are held as decimal text.
struct BookingForm
{
    QByteArray confName;
    QByteArray confPwd;
    QByteArray chairPwd;
    int maxUserCount = 0;
    QByteArray isPublic;
    QByteArray isReservedConf;
    QByteArray isOnOff;
    QByteArray startTime;
    QByteArray endTime;
    QByteArray plan;
    QByteArray beginTime;
    QByteArray overTime;
    QByteArray confDesc;
};

// The first field of the page that does not pass, with the field (0 name, 1 conference
// password, 2 chair password) and the language text shown (0: the field's own prompt).
struct BookingFault
{
    enum Kind { None, NameEmpty, ConfPwdLength, ConfPwdChars, ChairPwdEmpty, ChairPwdLength,
                ChairPwdChars };
    Kind kind = None;
    int field = -1;
    unsigned textId = 0;

    bool Failed() const { return kind != None; }
};

namespace Booking {

constexpr unsigned kPwdLengthText = 10400;
constexpr unsigned kPwdCharsText = 10403;
constexpr int kMinPwd = 6;
constexpr int kMaxPwd = 18;

// The checks of the typed fields, in the page's order; the first failure is returned.
BookingFault CheckFields(const BookingInput &input);
// The values sent; a record, when given, gets the same values for the detail window.
BookingForm MakeForm(const BookingInput &input, ST_WEB_CONF_INFO *record = nullptr);
// The query text of a create or modify call: every value URL-encoded, so that no value can
// add or override a field.
QByteArray QueryText(const BookingForm &form);
// The day of the week of a date, 1 Sunday … 7 Saturday.
int WeekdayOf(const QDate &date);
// The digit of a weekly plan (1 Monday … 7 Sunday) for a weekday counted from Sunday
// (1 Sunday … 7 Saturday).
int PlanDigit(int weekday);
// Ascending ids without repeats.
std::vector<uint32_t> SortedIds(std::vector<uint32_t> ids);

} // namespace Booking
