#include "camera/CameraControler_SU_301P.h"

#include "camera/CameraVendorLibrary.h"
#include "foundation/Log.h"

namespace {

template <class Fn>
Fn Resolve(QLibrary &library, const char *name)
{
    if (!library.isLoaded())
        return nullptr;
    auto fn = reinterpret_cast<Fn>(library.resolve(name));
    if (!fn)
        QV_LOG_WARN("camera library %s has no %s", qUtf8Printable(library.fileName()), name);
    return fn;
}

} // namespace

CCameraControler_SU_301P::CCameraControler_SU_301P(const QString &libraryPath)
{
    m_library.setFileName(libraryPath.isEmpty()
                              ? CameraVendorLibraryPath(QLatin1String(kCamera301PLibrary))
                              : libraryPath);
    if (!m_library.load()) {
        QV_LOG_WARN("load camera library failed: %s", qUtf8Printable(m_library.errorString()));
        return;
    }
    m_motoUp = Resolve<MotoFn>(m_library, "MotoUp");
    m_motoDown = Resolve<MotoFn>(m_library, "MotoDown");
    m_motoRight = Resolve<MotoFn>(m_library, "MotoRight");
    m_motoLeft = Resolve<MotoFn>(m_library, "MotoLeft");
    m_openCam = Resolve<OpenCamFn>(m_library, "OpenCam");
    m_closeCam = Resolve<CloseCamFn>(m_library, "CloseCam");
    m_getCamNum = Resolve<GetCamNumFn>(m_library, "GetCamNum");
    m_getCamName = Resolve<GetCamNameFn>(m_library, "GetCamName");
}

CCameraControler_SU_301P::~CCameraControler_SU_301P()
{
    if (m_library.isLoaded())
        m_library.unload();
}

int CCameraControler_SU_301P::Turn(MotoFn move)
{
    if (m_getCamNum)
        m_getCamNum();
    if (m_getCamName) {
        char name[512] = {};
        m_getCamName(0, name);
    }
    if (m_openCam)
        m_openCam(0);
    if (!move) {
        if (m_closeCam)
            m_closeCam();
        return 0;
    }
    move();
    return 1;
}
