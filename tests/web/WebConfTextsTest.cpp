/*
 * Checks the texts built from conference and member records: weekday plans, card texts, durations
 * and member summaries, then the detail model's texts and its password rule. Records are zeroed
 * and given just the fields a case needs, and weekday names and formats are passed in, so the
 * expected texts don't depend on the language in use. The model case gives the same conference to
 * a new model for each user, because what it reveals depends on who is asking.
 */
#include "web/WebConfDetailModel.h"
#include "web/WebConfTexts.h"

#include "WebTestRecords.h"

#include <gtest/gtest.h>

namespace {

// Plan digits index this list: 1 to 7 are Monday to Sunday. Index 0 also serves entries that are
// out of range or not a number, so "9,x" reads "No,No".
const QStringList kNames = {"No", "Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

ST_WEB_CONF_MEMBER Member(uint32_t id, const QString &name, uint8_t admin = 0)
{
    ST_WEB_CONF_MEMBER m{};
    m.userId = id;
    RecordText::SetWide(m.displayName, name);
    m.isAdmin = admin;
    return m;
}

WebConfDetailModel::Texts Texts()
{
    WebConfDetailModel::Texts t;
    for (int i = 0; i < 8; ++i)
        t.weekdayNames[i] = kNames.at(i);
    t.durationFormat = "%d h %d min";
    t.notSet = "not set";
    t.memberCount = " (%d)";
    return t;
}

} // namespace

TEST(WebConfTexts, WeekdayPlans)
{
    struct Case
    {
        const char *plan;
        const char *card;
        const char *detail;
    };
    const Case cases[] = {
        {"1,3,5", "Mo,We,Fr ", "Mo,We,Fr"},
        {"1,2,3,4,5,6,7", "every day", "Mo,Tu,We,Th,Fr,Sa,Su"},
        {"", "", ""},
        {"0", "No ", "No"},
        {"9,x", "No,No ", "No,No"},
    };
    for (const Case &c : cases) {
        // The card form ends in a space because the time follows it, except for the full week,
        // which gives the passed phrase alone. The detail form names all seven days.
        EXPECT_EQ(WebConfTexts::CardWeekdays(c.plan, kNames, "every day"), QString(c.card)) << c.plan;
        EXPECT_EQ(WebConfTexts::DetailWeekdays(c.plan, kNames), QString(c.detail)) << c.plan;
    }
}

TEST(WebConfTexts, CardTexts)
{
    EXPECT_EQ(WebConfTexts::CardId(10001), "00010001");
    ST_WEB_CONF_INFO info = WebConf(1, 2, "w", "2026-01-01 08:00:00");
    info.onlineCount = 3;
    RecordText::SetWide(info.beginTime, "09:30");
    EXPECT_EQ(WebConfTexts::CardCount(info), "3/50");
    EXPECT_EQ(WebConfTexts::TimeText(info), "09:30");
    // Kind 2 shows beginTime and kind 1 shows startTime, so the same record changes its text with
    // its kind.
    info.confType = 1;
    EXPECT_EQ(WebConfTexts::TimeText(info), "2026-01-01 08:00:00");
}

TEST(WebConfTexts, Durations)
{
    ST_WEB_CONF_INFO once = WebConf(1, 1, "o", "2026-01-01 08:00:00");
    RecordText::SetWide(once.endTime, "2026-01-02 09:30:00");
    EXPECT_EQ(WebConfTexts::DurationMinutes(once), 25 * 60 + 30);
    EXPECT_EQ(WebConfTexts::DurationText(25 * 60 + 30, "%d h %d min"), "25 h 30 min");
    RecordText::SetWide(once.endTime, "garbage");
    EXPECT_EQ(WebConfTexts::DurationMinutes(once), -1);
    ST_WEB_CONF_INFO weekly = WebConf(2, 2, "w");
    RecordText::SetWide(weekly.beginTime, "22:15");
    RecordText::SetWide(weekly.overTime, "01:00");
    // The end lies before the start on the clock, so it counts as the next day: 1 h 45 min to
    // midnight plus 1 h.
    EXPECT_EQ(WebConfTexts::DurationMinutes(weekly), 2 * 60 + 45);
    // Equal times are a whole day, as the booking page reads them.
    RecordText::SetWide(weekly.overTime, "22:15");
    EXPECT_EQ(WebConfTexts::DurationMinutes(weekly), 24 * 60);
    EXPECT_EQ(WebConfTexts::DurationMinutes(WebConf(3, 0, "room")), -1);
}

TEST(WebConfTexts, MemberSummary)
{
    std::vector<ST_WEB_CONF_MEMBER> seven;
    const char *names[] = {"Ann", "Bert", "Cy", "Dora", "Eve", "Fred", "Gus"};
    for (uint32_t i = 0; i < 7; ++i)
        seven.push_back(Member(i + 1, names[i]));
    // The names stop after five, but the number counts all seven.
    EXPECT_EQ(WebConfTexts::MemberSummary(seven, " (%d)"),
              QString::fromUtf8("Ann、Bert、Cy、Dora、Eve (7)"));
    EXPECT_EQ(WebConfTexts::MemberSummary({}, " (%d)"), "");
}

TEST(WebConfDetailModel, PasswordsOnlyForAdministrators)
{
    ST_WEB_CONF_INFO info = WebConf(9, 1, "Board", "2026-03-01 10:00:00");
    RecordText::SetWide(info.endTime, "2026-03-01 11:15:00");
    RecordText::SetWide(info.chairPwd, "c-secret");
    RecordText::SetWide(info.confPwd, "p-secret");
    struct Case
    {
        const char *who;
        uint32_t ownId;
        uint8_t accountType;
        bool admin;
    };
    // User 1 is the member flagged as administrator. Account type 3 gives no rights, and neither
    // does an id missing from the members.
    const Case cases[] = {
        {"member", 2, 0, false},
        {"conference administrator", 1, 0, true},
        {"account type 1", 2, 1, true},
        {"account type 2", 2, 2, true},
        {"unknown user", 99, 3, false},
    };
    for (const Case &c : cases) {
        WebConfDetailModel model(Texts());
        EXPECT_EQ(model.DurationText(), "not set");
        model.SetConfInfo(info, {Member(1, "Ann", 1), Member(2, "Bob")}, c.ownId, c.accountType);
        EXPECT_EQ(model.IsAdmin(), c.admin) << c.who;
        EXPECT_EQ(model.ChairPwdText(), c.admin ? "c-secret" : "") << c.who;
        EXPECT_EQ(model.ConfPwdText(), c.admin ? "p-secret" : "") << c.who;
        EXPECT_EQ(model.DurationText(), "1 h 15 min");
        EXPECT_EQ(model.IdText(), "9");
    }
}
