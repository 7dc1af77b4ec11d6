#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>

class ICameraCtrl;

namespace CameraTest {

// Points COM port n at a device (Client.ini, section "Camera").
bool MapComPort(unsigned portNumber, const QString &devicePath);

QByteArray Hex(const char *text); // "FF 01 00" -> bytes
QString ToHex(const QByteArray &bytes);

} // namespace CameraTest
