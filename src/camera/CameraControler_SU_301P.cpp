/*
 * Finds the vendor library's functions at construction and runs each turn through them. The
 * pointers stay null when the library or a function is missing, so Turn tests each one before it
 * calls it.
 */
#include "camera/CameraControler_SU_301P.h"

namespace {

template <class Fn>
Fn Resolve(ModuleLoader &library, const char *name)
{
    return reinterpret_cast<Fn>(library.Resolve(name));
}

} // namespace

CCameraControler_SU_301P::CCameraControler_SU_301P(const QString &libraryPath)
    : m_library(ModuleKind::Camera301P)
{
    // The loader logs a missing library or function.
    m_library.SetFilePath(libraryPath);
    if (!m_library.Load())
        return;
    m_motoUp = Resolve<MotoFn>(m_library, "MotoUp");
    m_motoDown = Resolve<MotoFn>(m_library, "MotoDown");
    m_motoRight = Resolve<MotoFn>(m_library, "MotoRight");
    m_motoLeft = Resolve<MotoFn>(m_library, "MotoLeft");
    m_openCam = Resolve<OpenCamFn>(m_library, "OpenCam");
    m_closeCam = Resolve<CloseCamFn>(m_library, "CloseCam");
    m_getCamNum = Resolve<GetCamNumFn>(m_library, "GetCamNum");
    m_getCamName = Resolve<GetCamNameFn>(m_library, "GetCamName");
}

// Asks for the camera count and the name of camera 0, opens camera 0, then moves. The answers of
// these calls are not used, so only a missing move function gives 0, and in that case the camera
// is closed again.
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
