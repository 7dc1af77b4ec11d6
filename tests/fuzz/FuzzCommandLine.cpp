#include "app/CommandLine.h"

#include "foundation/HostAddress.h"
#include "foundation/TextConvert.h"
#include "support/FakeHostResolver.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Every text field keeps its terminator.
template<std::size_t N>
bool Terminated(const char16_t (&field)[N])
{
    return field[N - 1] == u'\0';
}

bool Same(const ST_LOGIN_PARAM &a, const ST_LOGIN_PARAM &b)
{
    return a.type == b.type && a.conferenceId == b.conferenceId
           && std::memcmp(a.server, b.server, sizeof(a.server)) == 0
           && std::memcmp(a.userName, b.userName, sizeof(a.userName)) == 0
           && std::memcmp(a.password, b.password, sizeof(a.password)) == 0;
}

} // namespace

// The program's command line as it arrives: the first byte picks the narrow text mode (bit 0:
// GBK, else UTF-8), the rest are the arguments after the program name, separated by NUL bytes
// and read as UTF-8 as the application object reads them. Names resolve only through a fake
// (two names known), so no input reaches a name server. A refused line leaves the record and
// the digest as they were; a taken one names a server, keeps every field terminated and the
// password within 31 characters, and looked up the server exactly when it is not dotted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    CTextConvert::SetTextModeValue((data[0] & 1) ? CTextConvert::ModeGbk : CTextConvert::ModeUtf8);
    QStringList arguments{QStringLiteral("QVClient")};
    if (size > 1) {
        const QList<QByteArray> parts =
            QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).split('\0');
        for (const QByteArray &part : parts)
            arguments << QString::fromUtf8(part);
    }

    FakeHostResolver resolver;
    resolver.addresses.insert(QStringLiteral("localhost"), QByteArrayLiteral("127.0.0.1"));
    resolver.addresses.insert(QStringLiteral("conf.example"), QByteArrayLiteral("10.20.30.40"));

    ST_LOGIN_PARAM before;
    before.SetServer(QStringLiteral("untouched"));
    before.SetUserName(QStringLiteral("untouched"));
    before.SetPassword(QStringLiteral("untouched"));
    before.conferenceId = 77;
    before.type = 7;
    ST_LOGIN_PARAM param = before;
    QString preDigested = QStringLiteral("untouched");

    const bool taken = ParseCommandLine(arguments, &param, &preDigested, resolver);
    if (!taken) {
        if (!Same(param, before) || preDigested != QLatin1String("untouched")
            || !resolver.asked.isEmpty())
            std::abort();
        return 0;
    }
    if (!Terminated(param.server) || !Terminated(param.userName) || !Terminated(param.password)
        || param.Server().isEmpty() || param.Password().size() > 31 || param.conferenceId < 0)
        std::abort();
    if (resolver.asked.size() > 1)
        std::abort();
    if (resolver.asked.isEmpty()) {
        // Kept as given: only a dotted server is not looked up.
        if (!IsDottedIp(CTextConvert::ToMultiByte(param.Server())))
            std::abort();
    } else {
        const auto known = resolver.addresses.constFind(resolver.asked.front());
        const QString expected = known == resolver.addresses.constEnd()
                                     ? resolver.asked.front()
                                     : QString::fromLatin1(*known);
        if (param.Server() != expected)
            std::abort();
    }
    return 0;
}
