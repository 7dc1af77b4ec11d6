#include "conference/RoomText.h"

#include "conference/XConfManager.h"

#include "foundation/ConfigManger.h"

namespace RoomText {

QString Fill(const QString &text, const QStringList &values)
{
    QString out;
    out.reserve(text.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        if (text.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < text.size() && (text.at(j) == QLatin1Char('l') || text.at(j) == QLatin1Char('h')))
            ++j;
        if (j < text.size() && QStringLiteral("dusScxi").contains(text.at(j))) {
            if (next < values.size())
                out += values.at(next);
            ++next;
            i = j;
            continue;
        }
        out += c;
    }
    return out;
}

QString Lang(unsigned textId, const QStringList &values)
{
    const QString text = GetLangString(textId);
    return values.isEmpty() ? text : Fill(text, values);
}

QString UserName(const XConfManager *conf, uint16_t mediaId)
{
    QString name;
    if (conf)
        conf->GetUserName(uint16_t(mediaId & 0xFFF8), name);
    return name;
}

QString ShortName(const QString &name)
{
    if (name.size() <= 15)
        return name;
    return name.left(10) + QStringLiteral("...") + name.right(5);
}

QString UserLine(const QString &lead, const QString &name, uint16_t userId,
                 const QString &tail)
{
    // "lead name(id) tail", put together without parsing a pattern (each of a crowd's
    // newcomers has his line).
    QString line;
    line.reserve(lead.size() + name.size() + tail.size() + 9);
    line.append(lead).append(u' ').append(name).append(u'(').append(QString::number(userId));
    line.append(QLatin1String(") ")).append(tail);
    return line;
}

} // namespace RoomText
