/*
 * Builds display strings from language texts and participant names. Lang fetches a text by its id
 * and passes it through Fill when there are values; the name helpers depend on neither. Nothing
 * here keeps state, so the calls may come in any order.
 */
#include "conference/RoomText.h"

#include "conference/XConfManager.h"

#include "foundation/ConfigManger.h"

#include <algorithm>

namespace RoomText {

QString Fill(const QString &text, const QStringList &values)
{
    QString out;
    out.reserve(text.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A percent sign at the very end introduces nothing and is copied as text.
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
        // Not a known placeholder: just the percent sign is copied and the loop goes on behind it,
        // so "%5d" comes out unchanged.
        out += c;
    }
    return out;
}

QString Lang(unsigned textId, const QStringList &values)
{
    const QString text = GetLangString(textId);
    // Without values the text is returned raw, so "%%" stays doubled.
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
    // "lead name(id) tail", written in one go into a string of its final size (each of a
    // crowd's newcomers has his line).
    char16_t digits[5];
    qsizetype count = 0;
    do {
        // Lowest digit first: 4104 is stored as 4, 0, 1, 4 and read backwards below.
        digits[count++] = char16_t(u'0' + userId % 10);
        userId = uint16_t(userId / 10);
    } while (userId != 0);
    // The 4 covers two spaces and two parentheses. The buffer starts uninitialized, so the writes
    // below must fill exactly this size.
    QString line(lead.size() + name.size() + tail.size() + count + 4, Qt::Uninitialized);
    QChar *out = line.data();
    const auto put = [&out](QStringView text) {
        out = std::copy(text.begin(), text.end(), out);
    };
    put(lead);
    *out++ = u' ';
    put(name);
    *out++ = u'(';
    while (count > 0)
        *out++ = digits[--count];
    *out++ = u')';
    *out++ = u' ';
    put(tail);
    return line;
}

} // namespace RoomText
