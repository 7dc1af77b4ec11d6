#pragma once

#include "login/ISpeedTestSource.h"

#include "interfaces/IVRDSpeedTest.h"
#include "interfaces/ModuleLoader.h"

// The speed-test library, loaded on first use; without it no test is made (logged once).
class CSpeedTestLibrary final : public ISpeedTestSource
{
public:
    CSpeedTestLibrary();

    IVRDSpeedTest *CreateTest(int kind) override;
    void DestroyTest(int kind, IVRDSpeedTest *test) override;

private:
    bool Resolve();

    ModuleLoader m_loader;
    bool m_resolved = false;
    VRDSpeed_CreateTestFn m_create[2] = {};
    VRDSpeed_DestroyTestFn m_destroy[2] = {};
};
