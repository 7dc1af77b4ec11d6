/*
 * Hands out the X connection that Qt itself holds, after checking that an application runs on xcb.
 */
#include "platform/QtXcbConnection.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

xcb_connection_t *QtXcbConnection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
