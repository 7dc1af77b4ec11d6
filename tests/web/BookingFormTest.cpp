/*
 * Checks how the values entered for a conference booking are judged and turned into request text.
 * The tests start from one valid BookingInput and change the fields under study. That input goes
 * either to Booking::CheckFields, which reports a fault, or to Booking::MakeForm, whose
 * BookingForm is compared by field or joined by Booking::QueryText. The fixture holds the shared
 * text mode at UTF-8 while a test runs.
 */
#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"
#include "web/BookingForm.h"

#include <gtest/gtest.h>

namespace {

BookingInput ValidInput()
{
    BookingInput input;
    input.name = QStringLiteral("Weekly review");
    input.chairPwd = QStringLiteral("chair99");
    input.date = QDate(2024, 5, 6);   // a Monday
    input.time = QTime(9, 30, 0);
    input.hours = 2;
    input.minutes = 0;
    // Derived from the date, so a test that changes the date has to set the weekday again, as the
    // weekly cases below do.
    input.weekday = Booking::WeekdayOf(input.date);
    input.maxUserCount = 50;
    return input;
}

class BookingFormTest : public ::testing::Test
{
protected:
    // The text mode is static state that outlives the fixture, so the old value is kept here and
    // put back in TearDown; otherwise later tests in the same process would run in UTF-8 mode.
    void SetUp() override
    {
        m_mode = CTextConvert::TextModeValue();
        CTextConvert::SetTextModeValue(CTextConvert::ModeUtf8);
    }
    void TearDown() override { CTextConvert::SetTextModeValue(m_mode); }

private:
    int m_mode = 0;
};

} // namespace

// The checks run in the page's order and stop at the first fault, naming its field and text.
TEST_F(BookingFormTest, FieldChecks)
{
    struct Case
    {
        const char *name;
        const char *confPwd;
        const char *chairPwd;
        BookingFault::Kind kind;
        // 0 is the name, 1 the conference password, 2 the chair password, and -1 goes with no
        // fault.
        int field;
        unsigned textId;
    };
    // The password rows sit on both sides of the limits: 5 and 19 characters fail, 6 and 18 pass.
    // The rows with bad characters have a valid length, so the length check cannot hide the
    // character fault. An empty conference password is accepted, an empty chair password is not.
    const Case cases[] = {
        {"", "", "chair99", BookingFault::NameEmpty, 0, 0},
        {"   ", "", "chair99", BookingFault::NameEmpty, 0, 0},
        {" a ", "", "chair99", BookingFault::None, -1, 0},
        {"n", "12345", "chair99", BookingFault::ConfPwdLength, 1, Booking::kPwdLengthText},
        {"n", "1234567890123456789", "chair99", BookingFault::ConfPwdLength, 1,
         Booking::kPwdLengthText},
        {"n", "123 567", "chair99", BookingFault::ConfPwdChars, 1, Booking::kPwdCharsText},
        {"n", "123456", "chair99", BookingFault::None, -1, 0},
        {"n", "123456789012345678", "chair99", BookingFault::None, -1, 0},
        // The conference password is checked before the chair password.
        {"n", "12345", "", BookingFault::ConfPwdLength, 1, Booking::kPwdLengthText},
        {"n", "", "", BookingFault::ChairPwdEmpty, 2, 0},
        {"n", "", "chair", BookingFault::ChairPwdLength, 2, Booking::kPwdLengthText},
        {"n", "", "chair\xE4\xBC\x9A" "12", BookingFault::ChairPwdChars, 2,
         Booking::kPwdCharsText},
        {"n", "", "chair~!", BookingFault::None, -1, 0},
        {"n", "", "chair\t12", BookingFault::ChairPwdChars, 2, Booking::kPwdCharsText},
    };
    for (const Case &c : cases) {
        BookingInput input = ValidInput();
        input.name = QString::fromUtf8(c.name);
        input.confPwd = QString::fromUtf8(c.confPwd);
        input.chairPwd = QString::fromUtf8(c.chairPwd);
        const BookingFault fault = Booking::CheckFields(input);
        // The leading std::string makes each + join text; two bare char pointers could not be
        // added.
        SCOPED_TRACE(std::string(c.name) + "|" + c.confPwd + "|" + c.chairPwd);
        EXPECT_EQ(fault.kind, c.kind);
        EXPECT_EQ(fault.field, c.field);
        EXPECT_EQ(fault.textId, c.textId);
    }
}

// A one-off and a weekly booking give the exact query texts; every value is URL-encoded, so
// a name or description holding "&" or "=" cannot add a field.
TEST_F(BookingFormTest, QueryTextOfOneOffAndWeeklyBookings)
{
    BookingInput input = ValidInput();
    ST_WEB_CONF_INFO record{};
    BookingForm form = Booking::MakeForm(input, &record);
    EXPECT_EQ(Booking::QueryText(form),
              QByteArray("&confName=Weekly%20review&confPwd=&chairPwd=chair99&maxUserCount=50"
                         "&isPublic=1&isReservedConf=1&isOnOff=1"
                         "&startTime=2024-05-06%2009%3A30%3A00&endTime=2024-05-06%2011%3A30%3A00"
                         "&plan=&beginTime=&overTime=&confDesc="));
    // Unary plus promotes a small integer field to int, so a failure prints a number and not a
    // character.
    EXPECT_EQ(+record.confType, 1);
    EXPECT_EQ(+record.isPublic, 1);
    EXPECT_EQ(RecordText::Wide(record.endTime), QStringLiteral("2024-05-06 11:30:00"));

    // A weekly booking leaves startTime and endTime empty and fills plan, beginTime and overTime
    // instead; isReservedConf goes from 1 to 2.
    input.weekly = true;
    // The password set below makes the real isPublic 0, so an unescaped name would add a second,
    // contradicting field.
    input.name = QStringLiteral("A&isPublic=1");
    input.description = QString::fromUtf8("x&y \xE4\xBC\x9A");
    input.confPwd = QStringLiteral("secret1");
    form = Booking::MakeForm(input);
    EXPECT_EQ(Booking::QueryText(form),
              QByteArray("&confName=A%26isPublic%3D1&confPwd=secret1&chairPwd=chair99"
                         "&maxUserCount=50&isPublic=0&isReservedConf=2&isOnOff=1&startTime="
                         "&endTime=&plan=1&beginTime=09%3A30&overTime=11%3A30"
                         "&confDesc=x%26y%20%E4%BC%9A"));
}

// The weekday digit, the switch and the times that pass midnight or last a whole day.
TEST_F(BookingFormTest, PlanPublicFlagAndTimes)
{
    struct Case
    {
        QDate date;
        QTime time;
        int hours;
        int minutes;
        const char *plan;
        const char *begin;
        const char *over;
    };
    // The over time is a bare clock time: 23:00 plus 2 hours gives 01:00 while the plan stays on
    // Saturday's 6, and 24 hours gives the begin time again.
    const Case cases[] = {
        {QDate(2024, 5, 6), QTime(9, 30), 2, 0, "1", "09:30", "11:30"},     // Monday
        {QDate(2024, 5, 11), QTime(23, 0), 2, 0, "6", "23:00", "01:00"},    // Saturday
        {QDate(2024, 5, 12), QTime(8, 0), 0, 10, "7", "08:00", "08:10"},    // Sunday
        {QDate(2024, 5, 12), QTime(8, 0), 24, 0, "7", "08:00", "08:00"},
    };
    for (const Case &c : cases) {
        BookingInput input = ValidInput();
        input.weekly = true;
        input.date = c.date;
        input.time = c.time;
        input.hours = c.hours;
        input.minutes = c.minutes;
        input.weekday = Booking::WeekdayOf(c.date);
        const BookingForm form = Booking::MakeForm(input);
        SCOPED_TRACE(c.date.toString().toStdString());
        EXPECT_EQ(form.plan, QByteArray(c.plan));
        EXPECT_EQ(form.beginTime, QByteArray(c.begin));
        EXPECT_EQ(form.overTime, QByteArray(c.over));
        EXPECT_TRUE(form.startTime.isEmpty());
    }

    // Back to a one-off booking, whose end carries the date: 09:30 on 6 May plus 25 hours is 10:30
    // on 7 May.
    BookingInput input = ValidInput();
    input.hours = 25;
    EXPECT_EQ(Booking::MakeForm(input).endTime, QByteArray("2024-05-07 10:30:00"));
    // isPublic has three values: 2 when noConfPwd is set, 0 with a password, and 1 when neither is
    // given, as in the query test above.
    input.noConfPwd = true;
    EXPECT_EQ(Booking::MakeForm(input).isPublic, QByteArray("2"));
    input.noConfPwd = false;
    input.confPwd = QStringLiteral("secret1");
    EXPECT_EQ(Booking::MakeForm(input).isPublic, QByteArray("0"));

    // Ids come back in ascending order with repeats dropped, so five entries become three.
    EXPECT_EQ(Booking::SortedIds({5003, 5001, 5003, 5002, 5001}),
              (std::vector<uint32_t>{5001, 5002, 5003}));
}
