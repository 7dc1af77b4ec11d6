/*
 * Looks up the library's one control function at construction; each turn then passes it a
 * direction code and the address set last.
 */
#include "camera/CameraControler_SU_320.h"

CCameraControler_SU_320::CCameraControler_SU_320(const QString &libraryPath)
    : m_library(ModuleKind::Camera320)
{
    // The loader logs a missing library or function.
    m_library.SetFilePath(libraryPath);
    m_control = reinterpret_cast<ControlFn>(m_library.Resolve("ZX_Control"));
}

int CCameraControler_SU_320::Control(int direction)
{
    if (!m_control)
        return 0;
    m_control(direction, m_address);
    return 1;
}
