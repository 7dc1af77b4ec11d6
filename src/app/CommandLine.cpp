/*
 * Reads the log-in values from the program's arguments. Both argument forms end in FillRecord,
 * which checks the fields and only then writes the caller's record; the key=value form passes
 * through ParseKeyValue first, which splits it and settles whether the password is plain or a
 * digest. ResolveServer runs last, and only on a record that was taken, so a refused line costs no
 * lookup.
 */
#include "app/CommandLine.h"

#include "foundation/HostAddress.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/DnsHostResolver.h"

#include <QMap>

#include <limits>
#include <optional>

namespace {

// The key of a pair: the text before its "=", without a prefix such as "qvclient://".
QString PairKey(const QString &pair, qsizetype eq)
{
    QString key = pair.left(eq);
    qsizetype start = key.size();
    while (start > 0 && (key.at(start - 1).isLetterOrNumber() || key.at(start - 1) == u'_'))
        --start;
    return key.mid(start);
}

// A decimal number in [0, max]; nullopt for anything else. Empty text is 0.
std::optional<qint64> DecimalValue(const QString &text, qint64 max)
{
    // A conference id or type that was left out therefore counts as 0 and does not refuse the
    // line.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // toLongLong reads "+5" as 5, so the plus sign has to be looked for in the text.
    if (!ok || value < 0 || value > max || text.startsWith(u'+'))
        return std::nullopt;
    return value;
}

bool FillRecord(const QString &server, const QString &name, const QString &password,
                const QString &confId, const QString &type, ST_LOGIN_PARAM *param)
{
    if (server.isEmpty()) {
        QV_LOG_WARN("command line names no server");
        return false;
    }
    if (server.size() > kLoginServerMax || name.size() > kLoginUserNameMax) {
        QV_LOG_WARN("command line refused: server or name longer than its field");
        return false;
    }
    // The limits keep the casts below lossless: 2147483647 and 255 pass, 2147483648 and 256 are
    // refused.
    const auto conference = DecimalValue(confId, std::numeric_limits<int32_t>::max());
    const auto loginType = DecimalValue(type, 255);
    if (!conference || !loginType) {
        QV_LOG_WARN("command line refused: conference id or type is not a number in range");
        return false;
    }
    // Filled apart and copied in one go, so the caller's record changes only once the checks have
    // passed.
    ST_LOGIN_PARAM record;
    record.SetServer(server);
    record.SetUserName(name);
    record.SetPassword(password.left(kLoginPasswordMax));
    record.conferenceId = int32_t(*conference);
    record.type = uint8_t(*loginType);
    *param = record;
    return true;
}

void ResolveServer(ST_LOGIN_PARAM *param, IHostResolver &resolver)
{
    const QString server = param->Server();
    const QByteArray narrow = CTextConvert::ToMultiByte(server);
    if (IsDottedIp(narrow))
        return;
    QByteArray ip;
    if (resolver.Resolve(server, &ip))
        param->SetServer(QString::fromLatin1(ip));
    else
        QV_LOG_WARN("server %s does not resolve; kept as given", narrow.constData());
}

bool ParseKeyValue(const QString &argument, ST_LOGIN_PARAM *param, QString *preDigested)
{
    // The address ends at an "&": a line without one names no server.
    if (!argument.contains(u'&')) {
        QV_LOG_WARN("command line refused: no \"&\" after the address");
        return false;
    }
    QMap<QString, QString> values;
    for (const QString &pair : argument.split(u'&', Qt::SkipEmptyParts)) {
        // Only the first "=" separates, so "pwd=a=b" gives the password "a=b"; a piece without one
        // is passed over.
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = PairKey(pair, eq);
        // The first of several equal keys wins: "ip=a&ip=b" yields "a".
        if (!values.contains(key))
            values.insert(key, pair.mid(eq + 1));
    }
    // The slash belongs to the match; "bSecret=1" leaves the password a plain one.
    const bool secret = values.value(QStringLiteral("bSecret")) == QLatin1String("1/");
    QV_LOG_DEBUG("命令行参数：ip=%s name=%s confid=%s type=%s bSecret=%d",
                 qUtf8Printable(values.value(QStringLiteral("ip"))),
                 qUtf8Printable(values.value(QStringLiteral("name"))),
                 qUtf8Printable(values.value(QStringLiteral("confid"))),
                 qUtf8Printable(values.value(QStringLiteral("type"))), secret ? 1 : 0);
    const QString password = values.value(QStringLiteral("pwd"));
    // The digest bypasses FillRecord, so the cut to the password's maximum length does not touch
    // it.
    if (!FillRecord(values.value(QStringLiteral("ip")), values.value(QStringLiteral("name")),
                    secret ? QString() : password, values.value(QStringLiteral("confid")),
                    values.value(QStringLiteral("type")), param)) {
        return false;
    }
    *preDigested = secret ? password : QString();
    return true;
}

} // namespace

bool ParseCommandLine(const QStringList &arguments, ST_LOGIN_PARAM *param, QString *preDigested)
{
    CDnsHostResolver resolver;
    return ParseCommandLine(arguments, param, preDigested, resolver);
}

bool ParseCommandLine(const QStringList &arguments, ST_LOGIN_PARAM *param, QString *preDigested,
                      IHostResolver &resolver)
{
    if (!param || !preDigested)
        return false;
    const qsizetype n = arguments.size();
    bool taken = false;
    // The count includes the program name: 2 is the key=value form, 5 or more the positional one;
    // 3 and 4 are refused with a warning, and a bare program name returns false without one.
    if (n == 2) {
        taken = ParseKeyValue(arguments.at(1), param, preDigested);
    } else if (n >= 5) {
        QV_LOG_DEBUG("命令行参数：server=%s name=%s confid=%s type=%s",
                     qUtf8Printable(arguments.at(1)), qUtf8Printable(arguments.at(2)),
                     qUtf8Printable(arguments.at(4)),
                     n >= 6 ? qUtf8Printable(arguments.at(5)) : "0");
        taken = FillRecord(arguments.at(1), arguments.at(2), arguments.at(3), arguments.at(4),
                           n >= 6 ? arguments.at(5) : QString(), param);
        if (taken)
            preDigested->clear();
    } else if (n > 1) {
        QV_LOG_WARN("command line refused: %d arguments", int(n - 1));
    }
    if (taken)
        ResolveServer(param, resolver);
    return taken;
}
