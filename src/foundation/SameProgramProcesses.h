#pragma once

#include <QString>

#include <vector>

// The other running copies of this program that belong to this user: processes whose
// executable (/proc/<pid>/exe) is this process's executable and whose owner is this user.
namespace SameProgramProcesses {

std::vector<int> List(const QString &procRoot = QStringLiteral("/proc"));
// Asks each of them to end (SIGTERM); returns how many were asked.
int EndOthers();

} // namespace SameProgramProcesses
