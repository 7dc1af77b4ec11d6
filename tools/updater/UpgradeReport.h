#pragma once

#include <QString>

// What the updater would install, read from an upgrade.ini. The servers' file passwords are
// read (the download needs them) but never shown. Empty with error set when the file is
// missing or describes nothing.
QString DescribeUpgrade(const QString &iniPath, QString *error);
