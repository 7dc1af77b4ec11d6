/*
 * Turns a conference record and its members into finished texts once, in SetConfInfo, so that the
 * getters just hand them out. The same call works out whether the user administers the conference,
 * and the password getters depend on that.
 */
#include "web/WebConfDetailModel.h"

#include "interfaces/RecordText.h"
#include "web/WebConfTexts.h"

WebConfDetailModel::WebConfDetailModel(const Texts &texts) : m_texts(texts)
{
    m_duration = m_texts.notSet;
}

void WebConfDetailModel::SetConfInfo(const ST_WEB_CONF_INFO &info,
                                     std::vector<ST_WEB_CONF_MEMBER> members, uint32_t ownWebId,
                                     uint8_t ownAccountType)
{
    m_info = info;
    m_members = std::move(members);
    m_id = QString::number(info.confId);
    m_name = RecordText::Wide(info.confName);
    m_time = WebConfTexts::TimeText(info);
    if (info.confType == 1 || info.confType == 2) {
        // A negative result means the times gave no usable duration; 95 minutes with the format
        // "%d h %d min" become "1 h 35 min".
        const int minutes = WebConfTexts::DurationMinutes(info);
        m_duration = minutes < 0 ? m_texts.notSet
                                 : WebConfTexts::DurationText(minutes, m_texts.durationFormat);
    }
    m_chairPwd = RecordText::Wide(info.chairPwd);
    m_confPwd = RecordText::Wide(info.confPwd);
    QStringList names;
    for (const QString &name : m_texts.weekdayNames)
        names << name;
    m_weekdays = WebConfTexts::DetailWeekdays(RecordText::Narrow(info.plan), names);
    m_desc = RecordText::Wide(info.confDesc);
    m_members_text = WebConfTexts::MemberSummary(m_members, m_texts.memberCount);
    m_isAdmin = ownAccountType == 1 || ownAccountType == 2;
    // A member entry can grant the right but not take it away from account types 1 and 2.
    for (const ST_WEB_CONF_MEMBER &member : m_members) {
        if (member.isAdmin == 1 && member.userId == ownWebId)
            m_isAdmin = true;
    }
}

