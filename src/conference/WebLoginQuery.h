#pragma once

#include <QByteArray>

// The web log-in query: "userName=<name>&userPassword=<P>&type=<type>&client=3", where P is
// the pre-digested password when there is one, otherwise the MD5 hex digest of the password.
// Every value is percent-encoded, so "&", "=" and "+" in a value never split the query.
// name, password and preDigested are narrow texts in the process-wide text mode.
QByteArray BuildWebLoginQuery(const QByteArray &name, const QByteArray &password,
                              const QByteArray &preDigested, int type);
