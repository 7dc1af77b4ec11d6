#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace TestSupport {

// Folder for screenshots and other files that tests leave for a person to look at.
QString OutputDir();

QByteArray ReadFile(const QString &path);
bool WriteFile(const QString &path, const QByteArray &bytes);

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
bool WaitFor(const std::function<bool()> &pred, int timeoutMs = 5000);

} // namespace TestSupport
