/*
 * Loads the screen-sharing library's entry points, creates its object and pairs that with an
 * orderly release. Load always returns a holder, even when no object could be made, so callers
 * test Get for null and not the holder.
 */
#include "controller/XMainFrameScreenShare.h"

#include "foundation/Log.h"
#include "interfaces/ModuleExports.h"
#include "interfaces/ModuleLoader.h"

std::unique_ptr<XMainFrameScreenShare> XMainFrameScreenShare::Load()
{
    ModuleLoader loader(ModuleKind::ScreenShare);
    const ModuleExport &entry = ModuleExportFor(ModuleKind::ScreenShare);
    auto create = reinterpret_cast<PFN_ScreenShare_Create>(loader.Resolve(entry.createName));
    auto release =
        reinterpret_cast<PFN_ScreenShare_Release>(loader.Resolve(entry.destroyName, true));
    auto setWindowHost = reinterpret_cast<PFN_ScreenShare_SetWindowHost>(
        loader.Resolve(kScreenShareSetWindowHost, true));
    IScreenShare *object = create ? create() : nullptr;
    if (!object) {
        QV_LOG_WARN("no screen-share object: screens cannot be shared");
        return std::make_unique<XMainFrameScreenShare>(nullptr, std::function<void()>());
    }
    // A missing release function becomes an empty std::function, which the destructor tests before
    // calling.
    return std::make_unique<XMainFrameScreenShare>(
        object, release ? std::function<void()>(release) : std::function<void()>(),
        setWindowHost);
}

XMainFrameScreenShare::XMainFrameScreenShare(IScreenShare *object, std::function<void()> release,
                                             PFN_ScreenShare_SetWindowHost setWindowHost)
    : m_object(object), m_release(std::move(release)), m_setWindowHost(setWindowHost)
{
    if (m_object && m_setWindowHost)
        m_setWindowHost(&m_poster);
}

// The window host is withdrawn before the release because it points to this holder's own poster,
// which is destroyed right after this body.
XMainFrameScreenShare::~XMainFrameScreenShare()
{
    if (m_object && m_setWindowHost)
        m_setWindowHost(nullptr);
    if (m_object && m_release)
        m_release();
    m_object = nullptr;
}
