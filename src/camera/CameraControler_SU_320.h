#pragma once

#include "camera/CameraControler.h"
#include "interfaces/ModuleLoader.h"

// SU-320 cameras, driven through the vendor library CDll (ModuleKind::Camera320) with
// ZX_Control(direction, address). A missing library or function leaves moves returning 0.
class CCameraControler_SU_320 : public CCameraControler
{
public:
    // libraryPath: the library file; empty takes the module table's, or Client.ini [Modules]
    // CDll.
    explicit CCameraControler_SU_320(const QString &libraryPath = QString());

    int TurnUp() override { return Control(0); }
    int TurnDown() override { return Control(1); }
    int TurnLeft() override { return Control(2); }
    int TurnRight() override { return Control(3); }
    void SetAddress(unsigned char address) override { m_address = address; }

    bool IsLibraryLoaded() const { return m_library.IsLoaded(); }
    unsigned char GetAddress() const { return m_address; }

private:
    using ControlFn = void (*)(int, int);

    int Control(int direction);

    ModuleLoader m_library;
    ControlFn m_control = nullptr;
    unsigned char m_address = 0;
};
