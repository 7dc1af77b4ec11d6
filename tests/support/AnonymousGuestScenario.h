#pragma once

#include "LoopbackService.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>

// The shipped loopback scenario with one conference taking its guests anonymously, as JSON;
// empty when the shipped scenario cannot be read.
inline QByteArray AnonymousGuestScenario(uint32_t conference)
{
    QFile shipped(LoopbackService::DefaultScenarioPath());
    if (!shipped.open(QIODevice::ReadOnly))
        return {};
    QJsonObject scenario = QJsonDocument::fromJson(shipped.readAll()).object();
    QJsonArray conferences = scenario.value(QStringLiteral("conferences")).toArray();
    for (QJsonValueRef entry : conferences) {
        QJsonObject c = entry.toObject();
        if (c.value(QStringLiteral("id")).toInt() == int(conference))
            c.insert(QStringLiteral("anonymousGuests"), true);
        entry = c;
    }
    scenario.insert(QStringLiteral("conferences"), conferences);
    return QJsonDocument(scenario).toJson();
}
