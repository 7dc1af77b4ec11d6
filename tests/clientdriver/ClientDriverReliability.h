#pragma once

#include <QString>

#include <optional>

class XMainFrame;

// The driver's commands for the drop and churn tests:
//   connection             lost=<connection lost 0|1> enabled=<room window enabled 0|1>
//   retry-ms <ms>          the reconnect dialog's pause between two log-ins; "done", or "none"
//                          while the room has not shown the dialog yet
//   rss                    the process's resident memory in KiB
//   ping                   "pong", answered from the UI thread's event loop like any message
// Nothing for another command; a null string for a malformed one.
std::optional<QString> RunReliabilityCommand(XMainFrame *frame, const QString &command,
                                             const QString &argument);
