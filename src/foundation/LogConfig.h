#pragma once

#include <QString>

namespace QvLog {

// Configures the "QVClient" category from the data directory: from "log4cpp.properties" when a
// regular file named "loglog" marks the directory for detailed logging, otherwise from
// "log4cpp2.properties". Relative file names in the properties resolve against the data
// directory. False when the file is missing or log4cpp rejects it (logging then stays off).
bool Configure(const QString &dataDir);

// Flushes and closes every appender.
void Shutdown();

} // namespace QvLog
