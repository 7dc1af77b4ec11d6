#pragma once

#include "interfaces/DsRecords.h"

#include <QString>

#include <vector>

// The data-server entries for a ";"-separated address list: each address in the narrow text
// mode, a host name replaced by its dotted address when it resolves, and the port. An address
// that does not fit the 15 characters of an entry (a long name that does not resolve) is
// refused: the result is empty and error names it.
std::vector<ST_DS_SERVER_ENTRY> BuildDsServerEntries(const QString &addressList, int port,
                                                     QString *error);
