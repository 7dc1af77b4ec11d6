#pragma once

#include "interfaces/WebRecords.h"

#include <QString>

#include <cstdint>
#include <vector>

// What the conference detail window shows of one web conference, without the window: the
// texts of its rows, the member summary and whether the user administers the conference
// (edit, cancel and the passwords are only for administrators).
class WebConfDetailModel
{
public:
    struct Texts
    {
        QString weekdayNames[8];   // digits 0 to 7
        QString durationFormat;    // "%d h %d min"
        QString notSet;            // duration before a record is set
        QString memberCount;       // "and %d in all"
    };

    explicit WebConfDetailModel(const Texts &texts);

    void SetConfInfo(const ST_WEB_CONF_INFO &info, std::vector<ST_WEB_CONF_MEMBER> members,
                     uint32_t ownWebId, uint8_t ownAccountType);

    const ST_WEB_CONF_INFO &Info() const { return m_info; }
    const std::vector<ST_WEB_CONF_MEMBER> &Members() const { return m_members; }
    uint32_t ConfId() const { return m_info.confId; }
    int Kind() const { return m_info.confType; }
    bool IsAdmin() const { return m_isAdmin; }

    QString IdText() const { return m_id; }
    QString NameText() const { return m_name; }
    QString TimeText() const { return m_time; }
    QString DurationText() const { return m_duration; }
    QString WeekdayText() const { return m_weekdays; }
    QString DescText() const { return m_desc; }
    QString MemberText() const { return m_members_text; }
    // Empty for a user who does not administer the conference.
    QString ChairPwdText() const { return m_isAdmin ? m_chairPwd : QString(); }
    QString ConfPwdText() const { return m_isAdmin ? m_confPwd : QString(); }

private:
    Texts m_texts;
    ST_WEB_CONF_INFO m_info{};
    std::vector<ST_WEB_CONF_MEMBER> m_members;
    bool m_isAdmin = false;
    QString m_id, m_name, m_time, m_duration, m_weekdays, m_desc, m_members_text;
    QString m_chairPwd, m_confPwd;
};
