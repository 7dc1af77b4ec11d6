#pragma once

#include "foundation/XThread.h"

#include <QString>

class QImage;

struct AppSettings;

// The one configuration object of the process: where the per-user data directory is (created
// and filled with the default files on first run), the paths of every configuration file, the
// settings block and the process-wide text mode. Language texts and skin images are served
// here too.
class CConfigManger : public XThread
{
public:
    // The process-wide instance, built on first use (the start of main).
    static CConfigManger &Instance();

    // Builds a configuration over the current environment; tests make their own.
    CConfigManger();
    ~CConfigManger() override;

    // The data directory, ending in '/'; empty when it could not be made writable.
    const QString &GetDataDir() const { return m_strDataDir; }
    // Why the data directory is unusable; empty when it is fine.
    const QString &GetDataDirError() const { return m_strDataDirError; }

    QString GetClientIniPath() const { return m_strClientIniPath; }
    QString GetConfigVideoIniPath() const { return m_strConfigVideoIniPath; }
    QString GetSkinIniPath() const { return m_strSkinIniPath; }
    QString GetLanguageLibPath() const { return m_strLanguageLibPath; }
    QString GetSkinLibPath() const { return m_strSkinLibPath; }
    int GetConfigType() const { return m_nConfigType; }

    // Recomputes the executable directory and file name; returns the directory.
    QString GetExeDir();
    QString GetExeFileName() const { return m_strExeFileName; }

    int GetTextMode() const;
    void SetTextMode(int mode);

    int GetWindowsVersion() const { return m_nWindowsVersion; }
    void DetectWindowsVersion();

    QString InitDataSaveDir();
    // True when the directory can be written; reports go to the log (log) or stderr.
    bool CheckDirAuthorityWrite(const QString &directory, bool log);
    static bool DirectoryExists(const QString &path);
    static bool CreateDirectoryTree(const QString &path);
    // Prepares the logging directory and log4cpp.properties in dataDir.
    static void InitLogConfig(const QString &dataDir);
    void LoadAppSettings();

    // Language texts and skin images.
    QString LoadString(unsigned id) const;
    int GetUiValue() const { return m_nLanguageIndex; }
    int GetSkinIndex() const { return m_nSkinIndex; }
    bool IsSelfLog() const { return m_bSelfLog; }
    void LoadLanguage();
    void SetLanguage(int index);
    void LoadSkinConfig();
    // Cached images: they belong to the cache; null when the id has no image.
    const QImage *LoadPNG(unsigned id);
    const QImage *LoadPNGForDpi(unsigned id);
    void ClearImageCache();

protected:
    unsigned ThreadMain() override;

private:
    void Report(const QString &text, bool log);

    int m_nConfigType = 0;
    int m_nWindowsVersion = 0;
    QString m_strClientIniPath;
    QString m_strExeDir;
    QString m_strConfigVideoIniPath;
    QString m_strSkinIniPath;
    QString m_strLanguageLibPath;
    QString m_strSkinLibPath;
    QString m_strExeFileName;
    QString m_strDataDir;
    QString m_strDataDirError;
    int m_nLanguageIndex = 0;
    int m_nSkinIndex = 0;
    bool m_bSelfLog = false;
};

// Text id of the current language; "Not found" when there is none.
QString GetLangString(unsigned id);

// Windows-only facts get fixed Linux answers.
bool IsWow64();
