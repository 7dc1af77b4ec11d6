/*
 * Plays the camera's end of a serial line with a pseudo-terminal pair. The constructor opens both
 * sides and publishes the terminal's path; ReadAvailable and Send then work on the controller
 * side, while Settings inspects the terminal side. Both descriptors are -1 when there is no line,
 * and the methods check for that.
 */
#include "camera/PtyLine.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

PtyLine::PtyLine()
{
    char name[256] = {};
    if (openpty(&m_controller, &m_terminal, name, nullptr, nullptr) != 0) {
        m_controller = m_terminal = -1;
        return;
    }
    // Raw from the start, so that nothing is echoed or translated before the program opens it.
    termios tio {};
    tcgetattr(m_terminal, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_terminal, TCSANOW, &tio);
    // Non-blocking, so a read can never hang the test.
    fcntl(m_controller, F_SETFL, fcntl(m_controller, F_GETFL) | O_NONBLOCK);
    m_devicePath = QString::fromLocal8Bit(name);
}

PtyLine::~PtyLine()
{
    HangUp();
}

QByteArray PtyLine::ReadAvailable(int waitMs)
{
    QByteArray bytes;
    if (m_controller < 0)
        return bytes;
    int timeout = waitMs;
    for (;;) {
        pollfd pfd {m_controller, POLLIN, 0};
        if (poll(&pfd, 1, timeout) <= 0 || !(pfd.revents & POLLIN))
            break;
        char buffer[256];
        const ssize_t n = read(m_controller, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
        // After the first bytes a silence of 20 ms ends the read, which joins frames sent back to
        // back.
        timeout = 20;
    }
    return bytes;
}

bool PtyLine::Send(const QByteArray &bytes)
{
    return m_controller >= 0 && write(m_controller, bytes.constData(), bytes.size()) == bytes.size();
}

termios PtyLine::Settings() const
{
    termios tio {};
    if (m_terminal >= 0)
        tcgetattr(m_terminal, &tio);
    return tio;
}

void PtyLine::HangUp()
{
    if (m_controller >= 0)
        close(m_controller);
    if (m_terminal >= 0)
        close(m_terminal);
    // Makes a second call harmless, as when the destructor follows an explicit HangUp.
    m_controller = m_terminal = -1;
}
