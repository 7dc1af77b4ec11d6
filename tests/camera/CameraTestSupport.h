#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>
#include <string>

#include <QRect>

class ICameraCtrl;

namespace CameraTest {

// Points COM port n at a device (Client.ini, section "Camera").
bool MapComPort(unsigned portNumber, const QString &devicePath);

QByteArray Hex(const char *text); // "FF 01 00" -> bytes
std::string ToHex(const QByteArray &bytes);

} // namespace CameraTest

// Readable values in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
