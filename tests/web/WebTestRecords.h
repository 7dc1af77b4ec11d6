#pragma once

#include "interfaces/RecordText.h"
#include "interfaces/WebRecords.h"

#include <QString>

#include <cstring>

// A zeroed web conference record with the fields the web tests set.
inline ST_WEB_CONF_INFO WebConf(uint32_t id, uint8_t kind, const QString &name,
                                const QString &start = {}, const char *plan = "")
{
    ST_WEB_CONF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.confId = id;
    info.confType = kind;
    RecordText::SetWide(info.confName, name);
    RecordText::SetWide(info.startTime, start);
    std::strncpy(info.plan, plan, sizeof(info.plan) - 1);
    info.maxUserCount = 50;
    return info;
}
