/*
 * Answers yes on Wayland by the platform's name alone; elsewhere the X selection watch decides,
 * and no watch means no.
 */
#include "platform/Compositing.h"

#include "platform/CompositingWatch.h"

#include <QGuiApplication>

bool CompositingManagerRunning()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    const CCompositingWatch *watch = CCompositingWatch::Instance();
    return watch && watch->Owned();
}
