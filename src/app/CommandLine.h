#pragma once

#include "conference/LoginParam.h"

#include "foundation/HostResolver.h"

#include <QString>
#include <QStringList>

// Turns the program's arguments (the program name first) into the log-in record and the
// pre-digested conference password. Two forms are taken:
// - one argument of key=value pairs joined by "&": "ip", "name", "pwd", "confid", "type" and
//   "bSecret" (any order; text before the first key, such as a link scheme, is skipped);
// - four or five positional arguments: server, name, password, conference id [, type].
// True when a server was named and the command line was taken. False leaves the record as it
// was for anything malformed: no server, an empty server, a server or name longer than its
// field, or a conference id or type that is not a number in range. A password longer than 31
// characters is cut to 31. With "bSecret=1/" the password is a digest: it goes to preDigested
// and the record's password stays empty. The password never reaches the log. A host name is
// resolved to a dotted address through `resolver` when it resolves; the first form uses the
// system's resolver.
bool ParseCommandLine(const QStringList &arguments, ST_LOGIN_PARAM *param, QString *preDigested);
bool ParseCommandLine(const QStringList &arguments, ST_LOGIN_PARAM *param, QString *preDigested,
                      IHostResolver &resolver);
