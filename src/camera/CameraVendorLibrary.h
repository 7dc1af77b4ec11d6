#pragma once

#include <QString>

// Where a camera vendor library is loaded from: Client.ini, section "Camera", key baseName
// (a full file name), or else baseName beside the executable (QLibrary adds "lib" and ".so").
QString CameraVendorLibraryPath(const QString &baseName);

constexpr const char *kCamera301PLibrary = "CDLL_301P";
constexpr const char *kCamera320Library = "CDll";
