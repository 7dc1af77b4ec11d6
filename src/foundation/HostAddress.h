#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Whether every character of the text is a digit or "." (true for the empty text as well).
bool IsDottedIp(QByteArrayView text);

// Resolves a host name (blocking) and writes its first IPv4 address in dotted form (at most 127
// characters) into ip. Returns 1 on success; 0 when ip is null or the name does not resolve to an
// IPv4 address.
int ResolveHostToIp(const QString &host, QByteArray *ip);
