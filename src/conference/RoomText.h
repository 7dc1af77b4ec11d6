#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class XConfManager;

// Texts of the room's notes, tips and questions.
namespace RoomText {

// A language text with its printf placeholders (%s, %d, %u, %ls ...) filled in order by the
// values, in one pass: a value that itself contains a placeholder is never expanded again.
// "%%" gives "%"; placeholders without a value are left out.
QString Fill(const QString &text, const QStringList &values);
QString Lang(unsigned textId, const QStringList &values = {});

// A participant's display name (media id & 0xFFF8); empty when unknown.
QString UserName(const XConfManager *conf, uint16_t mediaId);
// Names longer than 15 characters become their first 10 characters, "..." and their last 5.
QString ShortName(const QString &name);
// The note line of a participant's change: "<lead> <name>(<user id>) <tail>".
QString UserLine(const QString &lead, const QString &name, uint16_t userId,
                 const QString &tail);

} // namespace RoomText
