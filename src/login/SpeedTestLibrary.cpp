/*
 * Looks up two pairs of create and destroy functions on first use and picks a pair by kind, 0 or
 * 1. One missing entry of the four disables both kinds. A test must be destroyed with the kind it
 * was created with, because each kind has its own destroy function.
 */
#include "login/SpeedTestLibrary.h"

#include "foundation/Log.h"

CSpeedTestLibrary::CSpeedTestLibrary() : m_loader(ModuleKind::SpeedTest)
{
}

bool CSpeedTestLibrary::Resolve()
{
    if (!m_resolved) {
        // Set before the lookups, so a failed attempt is neither repeated nor logged again.
        m_resolved = true;
        const ModuleExport &names = ModuleExportFor(ModuleKind::SpeedTest);
        m_create[0] = reinterpret_cast<VRDSpeed_CreateTestFn>(m_loader.Resolve(names.createName));
        m_destroy[0] =
            reinterpret_cast<VRDSpeed_DestroyTestFn>(m_loader.Resolve(names.destroyName));
        m_create[1] = reinterpret_cast<VRDSpeed_CreateTestFn>(m_loader.Resolve(kVRDSpeedCreateTestB));
        m_destroy[1] =
            reinterpret_cast<VRDSpeed_DestroyTestFn>(m_loader.Resolve(kVRDSpeedDestroyTestB));
        if (!m_create[0] || !m_create[1])
            QV_LOG_WARN("speed test library not available: %s",
                        qUtf8Printable(m_loader.ErrorString()));
    }
    return m_create[0] && m_destroy[0] && m_create[1] && m_destroy[1];
}

IVRDSpeedTest *CSpeedTestLibrary::CreateTest(int kind)
{
    if (kind < 0 || kind > 1 || !Resolve())
        return nullptr;
    return m_create[kind]();
}

void CSpeedTestLibrary::DestroyTest(int kind, IVRDSpeedTest *test)
{
    if (test && kind >= 0 && kind <= 1 && Resolve())
        m_destroy[kind](test);
}
