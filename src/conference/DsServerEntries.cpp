/*
 * Turns a semicolon-separated server list into address records that all carry the same port. Blank
 * parts are skipped, and host names are resolved to an IP where possible.
 */
#include "conference/DsServerEntries.h"

#include "foundation/HostAddress.h"
#include "foundation/Log.h"
#include "foundation/StringSplit.h"
#include "foundation/TextConvert.h"
#include "interfaces/NetworkLibrary.h"
#include "interfaces/RecordText.h"

std::vector<ST_DS_SERVER_ENTRY> BuildDsServerEntries(const QString &addressList, int port,
                                                     QString *error)
{
    std::vector<ST_DS_SERVER_ENTRY> entries;
    QByteArrayList parts;
    SplitStringA(CTextConvert::ToMultiByte(addressList), ";", parts);
    for (const QByteArray &part : parts) {
        QByteArray address = part.trimmed();
        if (address.isEmpty())
            continue;
        // A name that does not resolve is kept as it is and still goes into the record if it fits.
        if (!IsDottedIp(address)) {
            QByteArray ip;
            if (ResolveHostToIp(CTextConvert::ToWide(address), &ip))
                address = ip;
        }
        ST_DS_SERVER_ENTRY entry{};
        // A length equal to the field's size is refused too, which leaves room for the closing
        // NUL. One such name rejects the whole list.
        if (address.size() >= qsizetype(sizeof(entry.address))) {
            if (error) {
                *error = QStringLiteral("The server name \"%1\" does not resolve and is too "
                                        "long for an address (at most %2 characters).")
                             .arg(CTextConvert::ToWide(address))
                             .arg(sizeof(entry.address) - 1);
            }
            QV_LOG_WARN("server name %s does not resolve and is too long for an address",
                        address.constData());
            return {};
        }
        RecordText::SetNarrow(entry.address, address);
        entry.port = uint16_t(port);
        entries.push_back(entry);
    }
    // Reached with nothing but blanks, as in " ; "; a text already in error is kept.
    if (entries.empty() && error && error->isEmpty())
        *error = QStringLiteral("No server is named.");
    return entries;
}
