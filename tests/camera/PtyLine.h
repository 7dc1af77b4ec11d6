#pragma once

#include <QByteArray>
#include <QString>

#include <termios.h>

// A pseudo-terminal pair standing in for a camera's serial line: the program opens the
// terminal side by its path, the test reads what arrived at the controller side.
class PtyLine
{
public:
    PtyLine();
    ~PtyLine();

    PtyLine(const PtyLine &) = delete;
    PtyLine &operator=(const PtyLine &) = delete;

    bool IsValid() const { return m_controller >= 0; }
    // The terminal device the program opens (/dev/pts/N).
    const QString &DevicePath() const { return m_devicePath; }

    // Everything that arrived so far: waits up to waitMs for the first byte, then takes what
    // follows without a gap.
    QByteArray ReadAvailable(int waitMs = 300);
    // Sends bytes from the camera's side.
    bool Send(const QByteArray &bytes);
    // The line settings the program gave the terminal.
    termios Settings() const;
    // Hangs the line up: the program's next write fails.
    void HangUp();

private:
    int m_controller = -1;
    int m_terminal = -1;
    QString m_devicePath;
};
