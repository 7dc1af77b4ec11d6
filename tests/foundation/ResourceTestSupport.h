#pragma once

#include "interfaces/LogCapture.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

// Builds a resource bundle (rcc --binary) from files given as path -> bytes, in dir.
// Returns the bundle's path, or an empty string when rcc fails.
QString MakeBundle(const QString &dir, const QString &name, const QMap<QString, QByteArray> &files);

// A PNG of the given size and colour.
QByteArray PngBytes(int w, int h, QRgb colour);

