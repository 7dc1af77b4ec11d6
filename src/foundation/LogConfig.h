#pragma once

#include <QString>

namespace QvLog {

// Configures the "QVClient" category from the data directory: from "log4cpp.properties" when a
// regular file named "loglog" marks the directory for detailed logging, otherwise from
// "log4cpp2.properties". Relative file names in the properties resolve against the data
// directory. False when the file is missing or log4cpp rejects it (logging then stays off).
// The category's configured appenders then write on a thread of their own (LogQueueAppender).
// Calling it again re-configures: what was queued is written first.
bool Configure(const QString &dataDir);

// Waits until every line logged before the call is written (once Configure has run, lines
// reach the files on a thread of their own; a Fatal line is written before QV_LOG returns).
void Flush();

// Writes out every queued line, stops the writer and removes every appender; Configure starts
// logging again.
void Shutdown();

} // namespace QvLog
