#include "conference/WebLoginQuery.h"

#include "foundation/Md5Hex.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// QUrlQuery leaves "&", "=" and "+" inside a value as they are: every byte but the unreserved
// ones is percent-encoded here (narrow GBK text included), and the query is read back fully
// encoded.
QString Encoded(const QByteArray &value)
{
    return QString::fromLatin1(value.toPercentEncoding());
}

} // namespace

QByteArray BuildWebLoginQuery(const QByteArray &name, const QByteArray &password,
                              const QByteArray &preDigested, int type)
{
    const QByteArray secret = preDigested.isEmpty() ? MD5HexString(password) : preDigested;
    QUrlQuery query;
    query.setQueryItems({
        {QStringLiteral("userName"), Encoded(name)},
        {QStringLiteral("userPassword"), Encoded(secret)},
        {QStringLiteral("type"), QString::number(type)},
        {QStringLiteral("client"), QStringLiteral("3")},
    });
    return query.query(QUrl::FullyEncoded).toLatin1();
}
