#pragma once

#include <QString>

// COM port numbers of the camera settings map to devices through Client.ini, section
// "Camera", key "COM<n>" (for example COM1=/dev/ttyUSB0). Without a key, COM<n> is
// /dev/ttyS<n-1>, the n-th on-board serial port.
QString SerialPortDevice(unsigned portNumber);

// The same lookup in a given INI file; the function above reads the client's Client.ini.
QString SerialPortDevice(unsigned portNumber, const QString &clientIniPath);
