#pragma once

#include "camera/CameraControler.h"

#include <QLibrary>

// SU-320 cameras, driven through the vendor library CDll with ZX_Control(direction, address).
class CCameraControler_SU_320 : public CCameraControler
{
public:
    // libraryPath: the library file; empty takes CameraVendorLibraryPath.
    explicit CCameraControler_SU_320(const QString &libraryPath = QString());
    ~CCameraControler_SU_320() override;

    int TurnUp() override { return Control(0); }
    int TurnDown() override { return Control(1); }
    int TurnLeft() override { return Control(2); }
    int TurnRight() override { return Control(3); }
    void SetAddress(unsigned char address) override { m_address = address; }

    bool IsLibraryLoaded() const { return m_library.isLoaded(); }
    unsigned char GetAddress() const { return m_address; }

private:
    using ControlFn = void (*)(int, int);

    int Control(int direction);

    QLibrary m_library;
    ControlFn m_control = nullptr;
    unsigned char m_address = 0;
};
