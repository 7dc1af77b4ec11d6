#pragma once

#include "foundation/AheadWork.h"
#include "foundation/LanguageTable.h"
#include "foundation/QtTranslations.h"
#include "foundation/ResourceBundle.h"
#include "foundation/XCriticalSection.h"
#include "foundation/XThread.h"

#include <QCursor>
#include <QImage>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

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
    // The data directory the program tried to use (also when it cannot be used).
    const QString &GetDataDirTried() const { return m_strDataDirTried; }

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

    // Language texts: the text of id in the current language, at most kMaxTextLength
    // characters; "Not found" when the bundle is not loaded, for id 0 and for a missing text.
    static constexpr int kMaxTextLength = 260;
    QString LoadString(unsigned id) const;
    // The language index: 0 simplified Chinese, 1 English, 2 traditional Chinese.
    int GetUiValue() const { return m_nLanguageIndex; }
    // Reads [Language] Language of Client.ini (when it names none, the desktop's locale
    // decides), (re)loads the language bundle and Qt's own translations.
    void LoadLanguage();
    // Reads the language bundle ahead (no application object needed), beside the UI thread
    // while the program connects to the display: the next LoadLanguage finds it read. The
    // caller waits for it before LoadLanguage.
    void ReadLanguageAhead();
    // Switches to language 0, 1 or 2 and saves the choice; the same index does nothing.
    // Qt's translations follow and every window receives QEvent::LanguageChange.
    void SetLanguage(int index);
    bool IsLanguageLoaded() const { return m_language.IsLoaded(); }

    // Skins: the skin index s (> 0 shifts every image id by s - 1), the skin count and the
    // own-logo flag.
    int GetSkinIndex() const { return m_nSkinIndex; }
    int GetSkinCount() const { return m_nSkinCount; }
    bool IsSelfLog() const { return m_bSelfLog; }
    // Reads the skin settings, (re)loads the skin bundle, then the skin colours.
    void LoadSkinConfig();
    // Fills g_SkinTheme for the current display scale and g_SkinColors from Skin.ini.
    void LoadSkinColors();
    // Cached images: they belong to the cache (callers never delete them) and stay valid until
    // ClearImageCache; null when the id has no image.
    const QImage *LoadPNG(unsigned id);
    // When the display scale exceeds 1.1 the high-resolution variant id + 1 is tried first.
    const QImage *LoadPNGForDpi(unsigned id);
    // Decodes these images into the cache beside the calling thread, so that the first window
    // finds them ready while the program still builds its other parts; LoadPNG of one of them
    // meanwhile waits for it instead of decoding it a second time. Only one such work runs: a
    // call while one runs waits for it first.
    void DecodeAhead(std::vector<unsigned> ids);
    // A bitmap or cursor of the skin; the caller owns the result; null / nullopt when missing.
    QImage LoadBitmap(unsigned id);
    std::optional<QCursor> LoadCursor(unsigned id);
    void ClearImageCache();

    // Other bundles than the ones beside the executable (tests, tools).
    void SetLanguageLibPath(const QString &path) { m_strLanguageLibPath = path; }
    void SetSkinLibPath(const QString &path) { m_strSkinLibPath = path; }

protected:
    unsigned ThreadMain() override;

private:
    void Report(const QString &text, bool log);
    // The skin bundle, loaded when needed; false when it cannot be.
    bool EnsureSkinLoaded(bool report);
    unsigned SkinResourceId(unsigned id) const;
    void DecodeAheadOne(unsigned id);
    // Returns once the images being decoded ahead are in the cache; with an id, once that one is.
    void WaitForDecodeAhead(std::optional<unsigned> id);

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
    QString m_strDataDirTried;
    int m_nLanguageIndex = 0;
    int m_nSkinIndex = 0;
    int m_nSkinCount = 0;
    bool m_bSelfLog = false;

    CLanguageTable m_language;
    // ReadLanguageAhead read the bundle, which the next LoadLanguage takes as it is.
    bool m_bLanguageReadAhead = false;
    CQtTranslations m_qtTranslations;
    CResourceBundle m_skins;
    // Requested id -> decoded image; guarded by m_csCache.
    std::unordered_map<unsigned, std::unique_ptr<QImage>> m_imageCache;
    XCriticalSection m_csCache;
    // The images that DecodeAhead's work has still to put into the cache.
    std::vector<unsigned> m_decodingAhead;
    std::mutex m_aheadMutex;
    std::condition_variable m_aheadDone;
    AheadWork m_aheadWork;
};

// Text id of the current language; "Not found" when there is none.
QString GetLangString(unsigned id);

// A bitmap of the skin by id (owned by the caller); null when missing.
QImage LoadSkinBitmap(unsigned id);

// Windows-only facts get fixed Linux answers.
bool IsWow64();
