#pragma once

#include <QString>

// Opening addresses and folders that come from settings or servers. Nothing is handed to a
// shell: an address opens only when it is an http or https URL, a folder only when it exists
// and is a directory. Each returns whether it asked the desktop to open something.
namespace ShellOpen {

bool IsWebAddress(const QString &address);
bool OpenWebAddress(const QString &address);
bool OpenFolder(const QString &path);

} // namespace ShellOpen
