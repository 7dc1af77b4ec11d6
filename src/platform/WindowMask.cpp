/*
 * Compares the name of Qt's platform plug-in with the three that shape windows.
 */
#include "platform/WindowMask.h"

#include <QGuiApplication>

bool WindowMasksShapeWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows")
           || platform == QLatin1String("cocoa");
}
