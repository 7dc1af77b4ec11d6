#include "interfaces/ModuleLoader.h"

#include "foundation/ConfigManger.h"
#include "foundation/FfmpegLog.h"
#include "foundation/Log.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <mutex>

namespace {

// A bare file name lies beside the executable; a path is used as it stands.
QString FullPath(const QString &fileName)
{
    const QString name = QDir::fromNativeSeparators(fileName);
    if (QFileInfo(name).isAbsolute())
        return name;
    return Paths::Combine(Paths::ExecutableDir(), name);
}

QString ResolveFilePath(ModuleKind kind, const QString &iniPath)
{
    const ModuleExport &entry = ModuleExportFor(kind);
    QString name = QString::fromLatin1(entry.fileName);
    if (!iniPath.isEmpty()) {
        const QString configured = Profile::GetPrivateProfileString(
            QString::fromLatin1(kModulesIniSection), QString::fromLatin1(entry.iniKey),
            QString(), iniPath);
        if (!configured.isEmpty())
            name = configured;
    }
    return FullPath(name);
}

// Held while a library is being loaded. Two QLibrary objects loading the same file at once
// (a load ahead on its thread, the first use on the UI thread) both count a load of Qt's
// shared record of the file, which then outlives every QLibrary: Qt no longer releases it
// when the process ends and it is lost (seen as a leak at exit, one run in a few dozen under
// load). One load at a time makes the later one find the library loaded.
std::mutex &LoadLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

ModuleLoader::ModuleLoader(ModuleKind kind)
    : ModuleLoader(kind, CConfigManger::Instance().GetClientIniPath())
{
}

ModuleLoader::ModuleLoader(ModuleKind kind, const QString &clientIniPath)
    : m_kind(kind)
    , m_filePath(ResolveFilePath(kind, clientIniPath))
{
}

ModuleLoader::~ModuleLoader()
{
    // QLibrary's destructor leaves the library loaded, which is what the objects made by it
    // need.
}

bool ModuleLoader::SetFilePath(const QString &fileName)
{
    if (IsLoaded())
        return false;
    if (!fileName.isEmpty())
        m_filePath = FullPath(fileName);
    return true;
}

bool ModuleLoader::Load()
{
    if (IsLoaded())
        return true;
    m_error.clear();
    const QByteArray path = m_filePath.toUtf8();
    if (!QFileInfo::exists(m_filePath)) {
        m_error = QStringLiteral("module library not found: %1").arg(m_filePath);
        QV_LOG_WARN("module library not found: %s", path.constData());
        return false;
    }
    auto library = std::make_unique<QLibrary>(m_filePath);
    bool loaded = false;
    {
        const std::lock_guard lock(LoadLock());
        loaded = library->load();
    }
    if (!loaded) {
        m_error = QStringLiteral("module library failed to load: %1 (%2)")
                      .arg(m_filePath, library->errorString());
        QV_LOG_WARN("module library failed to load: %s (%s)", path.constData(),
                    library->errorString().toUtf8().constData());
        return false;
    }
    QV_LOG_INFO("module library loaded: %s", path.constData());
    m_library = std::move(library);
    // A module library built on FFmpeg brings libavutil with it.
    QvLog::RouteFfmpegLog();
    return true;
}

AheadWork ModuleLoader::LoadAhead(std::initializer_list<ModuleKind> kinds,
                                  std::function<void()> loaded)
{
    // The file names are read here: Client.ini is the caller's.
    QStringList files;
    for (const ModuleKind kind : kinds)
        files.append(ModuleLoader(kind).FilePath());
    return AheadWork([files, loaded = std::move(loaded)] {
        // A library stays loaded when its QLibrary goes; a failure is Load's to report.
        for (const QString &file : files) {
            QLibrary library(file);
            const std::lock_guard lock(LoadLock());
            library.load();
        }
        if (loaded)
            loaded();
    });
}

bool ModuleLoader::IsLoaded() const
{
    return m_library && m_library->isLoaded();
}

void *ModuleLoader::Resolve(const char *symbol, bool optional)
{
    if (!symbol) {
        // A table entry without a factory or release function.
        if (!optional) {
            m_error = QStringLiteral("module library %1: no function name given").arg(m_filePath);
            QV_LOG_WARN("module library %s: no function name given",
                        m_filePath.toUtf8().constData());
        }
        return nullptr;
    }
    if (!IsLoaded() && !Load())
        return nullptr;
    QFunctionPointer function = m_library->resolve(symbol);
    if (!function) {
        if (optional)
            return nullptr;
        m_error = QStringLiteral("module library %1 does not export %2")
                      .arg(m_filePath, QString::fromLatin1(symbol));
        QV_LOG_WARN("module library %s does not export %s", m_filePath.toUtf8().constData(),
                    symbol);
        return nullptr;
    }
    m_error.clear();
    return reinterpret_cast<void *>(function);
}
