#pragma once

#include "camera/CameraControler.h"
#include "interfaces/ModuleLoader.h"

// SU-301P cameras, driven through the vendor library CDLL_301P (ModuleKind::Camera301P). A
// missing library or function leaves the operations that need it without effect (moves
// return 0).
class CCameraControler_SU_301P : public CCameraControler
{
public:
    // libraryPath: the library file; empty takes the module table's, or Client.ini [Modules]
    // CDLL_301P.
    explicit CCameraControler_SU_301P(const QString &libraryPath = QString());

    int TurnLeft() override { return Turn(m_motoLeft); }
    int TurnRight() override { return Turn(m_motoRight); }
    int TurnUp() override { return Turn(m_motoUp); }
    int TurnDown() override { return Turn(m_motoDown); }

    bool IsLibraryLoaded() const { return m_library.IsLoaded(); }

private:
    using MotoFn = void (*)();
    using OpenCamFn = bool (*)(int);
    using CloseCamFn = bool (*)();
    using GetCamNumFn = int (*)();
    using GetCamNameFn = bool (*)(int, char *);

    int Turn(MotoFn move);

    ModuleLoader m_library;
    MotoFn m_motoUp = nullptr;
    MotoFn m_motoDown = nullptr;
    MotoFn m_motoRight = nullptr;
    MotoFn m_motoLeft = nullptr;
    OpenCamFn m_openCam = nullptr;
    CloseCamFn m_closeCam = nullptr;
    GetCamNumFn m_getCamNum = nullptr;
    GetCamNameFn m_getCamName = nullptr;
};
