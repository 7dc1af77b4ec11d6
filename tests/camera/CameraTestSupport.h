#pragma once

#include <QByteArray>
#include <QString>

#include <string>

class ICameraCtrl;

namespace CameraTest {

// Points COM port n at a device (Client.ini, section "Camera").
bool MapComPort(unsigned portNumber, const QString &devicePath);

QByteArray Hex(const char *text); // "FF 01 00" -> bytes
std::string ToHex(const QByteArray &bytes);

} // namespace CameraTest
