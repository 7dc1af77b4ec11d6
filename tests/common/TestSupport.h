#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <QString>

#include <functional>

class QWidget;

namespace TestSupport {

// Folder for screenshots and other files that tests leave for a person to look at.
QString OutputDir();

QByteArray ReadFile(const QString &path);
bool WriteFile(const QString &path, const QByteArray &bytes);

// Runs the event loop until pred() holds or timeoutMs passes; returns pred(). A test waits for
// the state it checks with a deadline of seconds: a loaded machine is slow, never wrong.
bool WaitFor(const std::function<bool()> &pred, int timeoutMs = 10000);

// Runs the event loop until value() has kept one value for holdMs (a picture counter standing
// still once the pictures on their way have come) or timeoutMs passes; returns whether it did.
bool WaitSteady(const std::function<qint64()> &value, int holdMs, int timeoutMs = 10000);

// Runs the event loop until the widget's window has settled, so that its picture and geometry
// are what the screen shows: a shown window exposed, with the geometry the platform applied (a
// maximised or full-screen window covering its screen); no move, resize or layout pending and
// every posted event delivered. False when it has not settled within timeoutMs, or the window
// was deleted meanwhile.
bool WaitSettled(QWidget *widget, int timeoutMs = 10000);

} // namespace TestSupport
