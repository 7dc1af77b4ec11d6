#pragma once

#include "camera/CameraControler.h"

#include <QLibrary>

// SU-301P cameras, driven through the vendor library CDLL_301P. A missing library or function
// leaves the operations that need it without effect (moves return 0).
class CCameraControler_SU_301P : public CCameraControler
{
public:
    // libraryPath: the library file; empty takes CameraVendorLibraryPath.
    explicit CCameraControler_SU_301P(const QString &libraryPath = QString());
    ~CCameraControler_SU_301P() override;

    int TurnLeft() override { return Turn(m_motoLeft); }
    int TurnRight() override { return Turn(m_motoRight); }
    int TurnUp() override { return Turn(m_motoUp); }
    int TurnDown() override { return Turn(m_motoDown); }

    bool IsLibraryLoaded() const { return m_library.isLoaded(); }

private:
    using MotoFn = void (*)();
    using OpenCamFn = bool (*)(int);
    using CloseCamFn = bool (*)();
    using GetCamNumFn = int (*)();
    using GetCamNameFn = bool (*)(int, char *);

    int Turn(MotoFn move);

    QLibrary m_library;
    MotoFn m_motoUp = nullptr;
    MotoFn m_motoDown = nullptr;
    MotoFn m_motoRight = nullptr;
    MotoFn m_motoLeft = nullptr;
    OpenCamFn m_openCam = nullptr;
    CloseCamFn m_closeCam = nullptr;
    GetCamNumFn m_getCamNum = nullptr;
    GetCamNameFn m_getCamName = nullptr;
};
