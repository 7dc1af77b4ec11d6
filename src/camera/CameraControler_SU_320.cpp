#include "camera/CameraControler_SU_320.h"

#include "camera/CameraVendorLibrary.h"
#include "foundation/Log.h"

CCameraControler_SU_320::CCameraControler_SU_320(const QString &libraryPath)
{
    m_library.setFileName(libraryPath.isEmpty()
                              ? CameraVendorLibraryPath(QLatin1String(kCamera320Library))
                              : libraryPath);
    if (!m_library.load()) {
        QV_LOG_WARN("load camera library failed: %s", qUtf8Printable(m_library.errorString()));
        return;
    }
    m_control = reinterpret_cast<ControlFn>(m_library.resolve("ZX_Control"));
    if (!m_control)
        QV_LOG_WARN("camera library %s has no ZX_Control", qUtf8Printable(m_library.fileName()));
}

CCameraControler_SU_320::~CCameraControler_SU_320()
{
    if (m_library.isLoaded())
        m_library.unload();
}

int CCameraControler_SU_320::Control(int direction)
{
    if (!m_control)
        return 0;
    m_control(direction, m_address);
    return 1;
}
