#pragma once

#include "foundation/AheadWork.h"
#include "interfaces/ModuleExports.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class QLibrary;

// Loads one module library with QLibrary, by the file name of the export table or the one
// that Client.ini [Modules] names. A library or function that cannot be found is logged as a
// warning and reported through the results and ErrorString(); nothing crashes. Libraries are
// never unloaded: objects and callbacks made by them may live until the process ends.
class ModuleLoader
{
public:
    // Reads the file name from the client's Client.ini (CConfigManger).
    explicit ModuleLoader(ModuleKind kind);
    // Reads it from the given INI file; an empty path reads no setting.
    ModuleLoader(ModuleKind kind, const QString &clientIniPath);
    ~ModuleLoader();

    ModuleLoader(const ModuleLoader &) = delete;
    ModuleLoader &operator=(const ModuleLoader &) = delete;

    ModuleKind Kind() const { return m_kind; }
    // The full path of the library file that Load opens.
    const QString &FilePath() const { return m_filePath; }
    // Opens the given file instead of the one of the table and Client.ini (a bare file name
    // beside the executable, a path as it stands); an empty name keeps that one. False, and
    // nothing changed, once the library is loaded.
    bool SetFilePath(const QString &fileName);

    // Loads the library; true when it is loaded.
    bool Load();
    bool IsLoaded() const;
    // Why the last Load or Resolve failed; empty after a success.
    const QString &ErrorString() const { return m_error; }

    // Loads the libraries of `kinds` beside the calling thread, for a start that is about to need
    // them: mapping and relocating a library with its own libraries takes milliseconds, which
    // the window being built meanwhile no longer waits for. Load finds a library loaded, or
    // waits until it is. Nothing is logged by the work; `loaded`, when given, is called on its
    // thread once the last library is loaded (or failed to). The work returned is waited for
    // when it is destroyed.
    static AheadWork LoadAhead(std::initializer_list<ModuleKind> kinds,
                               std::function<void()> loaded = {});

    // The address of an exported function, loading the library first when needed; null when the
    // library cannot be loaded or does not export it (logged unless an optional function is
    // asked for) and for a null name.
    void *Resolve(const char *symbol, bool optional = false);

private:
    ModuleKind m_kind;
    QString m_filePath;
    QString m_error;
    std::unique_ptr<QLibrary> m_library;
};
