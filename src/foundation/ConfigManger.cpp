/*
 * Builds the process's configuration: it settles on a writable per-user data directory, fills it
 * with the files shipped beside the executable, works out the paths of the ini files and loads the
 * values into g_AppInfo. The constructor drives this in a fixed order, since each step appends to
 * paths the previous one stored. If no data directory can be had, the empty m_strDataDir is the
 * signal that later steps test before they create or write anything. The methods for language
 * texts, skins and cached images share the same object but are defined elsewhere.
 */
#include "foundation/ConfigManger.h"

#include "foundation/AppSettings.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QTextStream>

#include <QLoggingCategory>

#include <algorithm>

namespace {

// Used both when Client.ini has no APPDataPath key and when the key is there but empty.
const QString kDefaultDataDirName = QStringLiteral("MorvantiData");

// Logging is not configured while the data directory is prepared: those reports go to the
// "qv.config" category (QT_LOGGING_RULES="qv.config.debug=true" shows them).
Q_LOGGING_CATEGORY(lcConfig, "qv.config", QtWarningMsg)

void DebugOutput(const QString &text)
{
    qCDebug(lcConfig).noquote() << text;
}

// Shown by default, because the category's threshold is the warning level; DebugOutput stays
// silent until the rule above enables it.
void ErrorOutput(const QString &text)
{
    qCWarning(lcConfig).noquote() << text;
}

// Copies src to dst unless dst exists already.
void CopyIfMissing(const QString &src, const QString &dst)
{
    // An existing file is left alone, so values changed by the user or by the program survive
    // every later start. A failed copy is not reported.
    if (!QFileInfo::exists(dst))
        QFile::copy(src, dst);
}

// A ConfigVideo.ini made before the video levels shipped has none: the shipped levels are
// added to it, and every value already there stays as it is.
void AddMissingVideoLevels(const QString &shipped, const QString &data)
{
    const QString levelPrefix = QStringLiteral("VideoLevel-");
    // One section with the prefix is enough to count the file as having levels, so a level removed
    // from it by hand is not brought back.
    const QStringList dataSections = Profile::GetPrivateProfileSectionNames(data);
    if (std::any_of(dataSections.begin(), dataSections.end(),
                    [&](const QString &section) { return section.startsWith(levelPrefix); }))
        return;
    const QString videoParam = QStringLiteral("VideoParam");
    const QString levelNum = QStringLiteral("LevelNum");
    const QString shippedCount = Profile::GetPrivateProfileString(videoParam, levelNum, QString(),
                                                                  shipped);
    // Without a shipped LevelNum, which includes a missing shipped file, there is nothing
    // consistent to add and the data file stays untouched.
    if (shippedCount.isEmpty())
        return;
    // A LevelNum already in the data file wins over the shipped one, in line with the rule that
    // existing values stay.
    if (Profile::GetPrivateProfileString(videoParam, levelNum, QString(), data).isEmpty())
        Profile::WritePrivateProfileString(videoParam, levelNum, shippedCount, data);
    for (const QString &section : Profile::GetPrivateProfileSectionNames(shipped)) {
        if (!section.startsWith(levelPrefix))
            continue;
        for (const QString &key : Profile::GetPrivateProfileKeys(section, shipped))
            Profile::WritePrivateProfileString(
                section, key, Profile::GetPrivateProfileString(section, key, QString(), shipped),
                data);
    }
}

// width counts like a C buffer with room for the closing NUL, so a width of 20 gives at most 19
// characters. The default value is cut in the same way.
QString ReadText(const QString &section, const QString &key, const QString &file, int width,
                 const QString &defaultValue = QString())
{
    return Profile::GetPrivateProfileString(section, key, defaultValue, file).left(width - 1);
}

// Only a leading slash counts. An empty text, a relative path and a drive path such as D:\rec all
// give false, which makes LoadAppSettings take its own default place.
bool IsAbsolute(const QString &path)
{
    return path.startsWith(u'/');
}

} // namespace

// The language runs the constructor once, at the first call, even if several threads arrive
// together; that first call therefore also does the directory and file work.
CConfigManger &CConfigManger::Instance()
{
    static CConfigManger instance;
    return instance;
}

CConfigManger::CConfigManger()
{
    // Comes first because the paths below are built on its result. It also records the directory
    // tried and any error, for the getters.
    m_strDataDir = InitDataSaveDir();
    // The text mode is static state of CTextConvert, so building a further configuration object
    // resets it for the whole process.
    CTextConvert::SetTextModeValue(CTextConvert::ModeUtf8);
    GetExeDir();

    m_strLanguageLibPath = m_strExeDir + QStringLiteral("Language.rcc");
    m_strSkinLibPath = m_strExeDir + QStringLiteral("Skins.rcc");
    // Without a data folder the settings keep their defaults: the program only shows its
    // message and ends, and nothing is read from or made in the current folder meanwhile.
    if (m_strDataDir.isEmpty()) {
        LoadAppSettings();
        m_nWindowsVersion = 0;
        return;
    }

    const QString configIni = m_strDataDir + QStringLiteral("Config.ini");
    // Type is 0 when Config.ini is absent, and InitDataSaveDir does not copy such a file in. Type
    // 1 moves only Client.ini, to the path given by IniPath; ConfigVideo.ini and Skin.ini stay in
    // the data directory.
    m_nConfigType = Profile::GetPrivateProfileInt(QStringLiteral("Client"), QStringLiteral("Type"),
                                                  0, configIni);
    m_strClientIniPath = m_strDataDir + QStringLiteral("Client.ini");
    if (m_nConfigType == 1) {
        m_strClientIniPath = ReadText(QStringLiteral("Client"), QStringLiteral("IniPath"),
                                      configIni, 261);
    }

    m_strConfigVideoIniPath = m_strDataDir + QStringLiteral("ConfigVideo.ini");
    m_strSkinIniPath = m_strDataDir + QStringLiteral("Skin.ini");

    LoadAppSettings();
    // Stays 0 until DetectWindowsVersion is called.
    m_nWindowsVersion = 0;
}

CConfigManger::~CConfigManger()
{
    // The image work started by DecodeAhead runs on this object and uses its cache and mutex, so
    // it has to end before the members are destroyed.
    m_aheadWork.Wait();
    Stop();
}

// File names are appended directly to the result throughout, so the directory has to end in '/'.
QString CConfigManger::GetExeDir()
{
    m_strExeDir = Paths::ExecutableDir();
    m_strExeFileName = Paths::ExecutableFileName();
    return m_strExeDir;
}

int CConfigManger::GetTextMode() const
{
    return CTextConvert::TextModeValue();
}

void CConfigManger::SetTextMode(int mode)
{
    CTextConvert::SetTextModeValue(mode);
}

void CConfigManger::DetectWindowsVersion()
{
    // There is no Windows version here; the program behaves as on Windows 10.
    m_nWindowsVersion = 100;
}

bool IsWow64()
{
    return false;
}

// Returns the data directory with a closing '/', or an empty string after storing the reason in
// m_strDataDirError. The directory's name comes from the Client.ini beside the executable, not
// from the copy in the data directory, whose place is not known yet.
QString CConfigManger::InitDataSaveDir()
{
    DebugOutput(QStringLiteral("CConfigManger::InitDataSaveDir"));
    const QString exeDir = GetExeDir();

    QString name = Profile::GetPrivateProfileString(QStringLiteral("appinfo"),
                                                    QStringLiteral("APPDataPath"),
                                                    kDefaultDataDirName,
                                                    exeDir + QStringLiteral("Client.ini"))
                       .left(60);
    if (name.isEmpty())
        name = kDefaultDataDirName;

    const QString base = Paths::UserDataHome();
    const QString directory = Paths::WithoutTrailingSlash(Paths::Combine(base, name));
    // Stored before the checks, so that a failure message can still name the directory.
    m_strDataDirTried = directory;

    if (!DirectoryExists(directory) && !QDir().mkpath(directory)) {
        m_strDataDirError = QStringLiteral("创建数据目录失败: %1").arg(directory);
        ErrorOutput(m_strDataDirError);
        return QString();
    }
    // The log flag is false because logging gets its configuration only further down, in
    // InitLogConfig.
    if (!CheckDirAuthorityWrite(directory, false)) {
        m_strDataDirError = QStringLiteral("数据目录没有访问权限: %1").arg(directory);
        ErrorOutput(m_strDataDirError);
        return QString();
    }
    // Removes the error of an earlier failed call, since the method is public and may run again.
    m_strDataDirError.clear();

    const QString dir = directory + u'/';
    for (const char *file : {"Client.ini", "ConfigVideo.ini", "H323Record.ini", "Skin.ini",
                             "log4cpp2.properties", "log4cppDocCvt2.properties"}) {
        CopyIfMissing(exeDir + QLatin1String(file), dir + QLatin1String(file));
    }
    // Has to follow the copying: on a first run the data file is then already the shipped one, and
    // only an older file needs the levels added.
    AddMissingVideoLevels(exeDir + QStringLiteral("ConfigVideo.ini"),
                          dir + QStringLiteral("ConfigVideo.ini"));
    // The shipped file is placed under the name log4cpp3.properties, as a template for
    // InitLogConfig, which turns it into log4cpp.properties and deletes it. The copy must
    // therefore come before that call, and is skipped once the final file exists.
    if (!QFileInfo::exists(dir + QStringLiteral("log4cpp.properties"))) {
        CopyIfMissing(exeDir + QStringLiteral("log4cpp.properties"),
                      dir + QStringLiteral("log4cpp3.properties"));
        CopyIfMissing(exeDir + QStringLiteral("log4cppDocCvt.properties"),
                      dir + QStringLiteral("log4cppDocCvt3.properties"));
    }

    InitLogConfig(directory);

    // mkdir simply fails for a folder that is already there, so its result is ignored. Update must
    // exist before the next copy, because QFile::copy makes no folders.
    for (const char *sub : {"DocTemp", "PhotoFile", "RecrodFile", "Update"})
        QDir(directory).mkdir(QLatin1String(sub));
    CopyIfMissing(exeDir + QStringLiteral("Update/upgrade.ini"),
                  dir + QStringLiteral("Update/upgrade.ini"));

    return dir;
}

void CConfigManger::InitLogConfig(const QString &dataDir)
{
    const QString logDir = Paths::Combine(dataDir, QStringLiteral("loglog"));
    // mkdir also returns false when the folder exists, hence the second test; a failure is
    // reported but does not stop the rest.
    if (!QDir().mkdir(logDir) && !QFileInfo(logDir).isDir())
        ErrorOutput(QStringLiteral("创建日志目录失败！！"));

    const QString target = Paths::Combine(dataDir, QStringLiteral("log4cpp.properties"));
    if (QFileInfo::exists(target))
        return;

    const QString templ = Paths::Combine(dataDir, QStringLiteral("log4cpp3.properties"));
    QFile in(templ);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // Replaced in one rename once whole: a half file left by a crash would be taken as the
    // configuration at every later start, since only a missing one is made again.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return;

    // Log file names are file-system bytes (UTF-8 here).
    const QByteArray absolute = QFile::encodeName(Paths::WithTrailingSlash(logDir));
    // Only the first marker in a line is replaced. With a dataDir of /d, "./loglog/a.log" becomes
    // "/d/loglog/a.log", so the log place no longer depends on the current folder.
    const QByteArray marker("./loglog/");
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        // Strips LF and CR alike, so a template with Windows line ends comes out with plain LF,
        // and the last line gets one too.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            line.replace(at, marker.size(), absolute);
        out.write(line);
        out.write("\n");
    }
    in.close();
    // QSaveFile remembers a failed write and then refuses to commit, which is why the writes above
    // go unchecked. The template is kept in that case, so the next start tries again.
    if (!out.commit())
        return;
    QFile::remove(templ);
}

// The text is passed as an argument, not as the format, so a percent sign in a path or system
// message does no harm.
void CConfigManger::Report(const QString &text, bool log)
{
    if (log)
        QV_LOG_WARN("%s", text.toUtf8().constData());
    else
        DebugOutput(text);
}

// Finds out by doing: it makes and removes a folder, then creates, writes and removes a file. Both
// creating and deleting must work for the directory to pass.
bool CConfigManger::CheckDirAuthorityWrite(const QString &directory, bool log)
{
    const QString base = Paths::WithTrailingSlash(directory);
    const QString probeDir = base + QStringLiteral("testWriteDirAccess");
    const QString probeFile = base + QStringLiteral("stestfilrwrite.abc");

    // A probe left behind by an earlier run that died must not make the directory look
    // unwritable for ever.
    QDir().rmdir(probeDir);
    QFile::remove(probeFile);

    if (!QDir().mkdir(probeDir)) {
        Report(QStringLiteral("CConfigManger::CheckDirAuthorityWrite 其它错误导致创建目录失败"), log);
        return false;
    }
    if (!QDir().rmdir(probeDir)) {
        Report(QStringLiteral("CConfigManger::CheckDirAuthorityWrite 创建的测试目录无法删除"), log);
        return false;
    }
    QFile file(probeFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Report(QStringLiteral("CConfigManger::CheckDirAuthorityWrite 其它错误导致创建文件失败"), log);
        return false;
    }
    // The result is held back until the probe file is deleted, so a failed write does not leave it
    // behind.
    const bool written = file.write("abc", 3) == 3;
    file.close();
    if (!QFile::remove(probeFile)) {
        Report(QStringLiteral("CConfigManger::CheckDirAuthorityWrite 创建的测试文件无法删除"), log);
        return false;
    }
    if (!written) {
        Report(QStringLiteral("写文件抛出异常:%1").arg(file.errorString()), log);
        return false;
    }
    return true;
}

bool CConfigManger::DirectoryExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo::exists(Paths::WithoutTrailingSlash(path));
}

// Makes missing parents too, and also succeeds when the directory is already there.
bool CConfigManger::CreateDirectoryTree(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (QDir().mkpath(path))
        return true;
    QV_LOG_DEBUG("CreateDirectory dir fail");
    return false;
}

// Needs the ini paths, m_strExeDir and m_strDataDir to be set beforehand. It may be called again
// to reload: it then overwrites the fields of the shared g_AppInfo in place, without a lock of its
// own.
void CConfigManger::LoadAppSettings()
{
    AppSettings &s = g_AppInfo;
    const QString client = m_strClientIniPath;
    const QString video = m_strConfigVideoIniPath;
    const QString appinfo = QStringLiteral("appinfo");
    auto readInt = [](const QString &section, const char *key, int def, const QString &file) {
        return Profile::GetPrivateProfileInt(section, QLatin1String(key), def, file);
    };

    // The cut to 19 comes after the conversion because the limit counts GBK bytes, and a Chinese
    // character takes two of them.
    s.szVersion = CTextConvert::WideToGbk(ReadText(appinfo, QStringLiteral("Version"), client, 513))
                      .left(19);
    s.strClientVersion = ReadText(appinfo, QStringLiteral("clientversion"), client, 20);
    s.strClientName = ReadText(appinfo, QStringLiteral("clientname"), client, 64);
    s.clientGuid = QUuid::fromString(ReadText(appinfo, QStringLiteral("clientguid"), client, 64));
    s.nDsSvrPort = readInt(appinfo, "DsSvrPort", AppSettings::kDefaultDsSvrPort, client);
    // 0, negative numbers and values such as 70000 are replaced by the default; the warning comes
    // first so that it still shows the rejected value.
    if (s.nDsSvrPort <= 0 || s.nDsSvrPort > 0xFFFF) {
        QV_LOG_WARN("DsSvrPort %d is not a port: the data server is reached at %d", s.nDsSvrPort,
                    AppSettings::kDefaultDsSvrPort);
        s.nDsSvrPort = AppSettings::kDefaultDsSvrPort;
    }

    QString record = ReadText(appinfo, QStringLiteral("recordpath"), client, 261);
    if (!IsAbsolute(record))
        record = m_strDataDir + QStringLiteral("RecrodFile");
    // Keeps recordings out of the root and very short paths: "/" becomes "/RecrodFile" and "/a"
    // becomes "/a/RecrodFile", while "/rec", with four characters, is used as it is.
    if (record.size() < 4)
        record = Paths::WithTrailingSlash(record) + QStringLiteral("RecrodFile");
    if (!m_strDataDir.isEmpty() && !DirectoryExists(record))
        CreateDirectoryTree(record);
    s.strRecordPath = record;

    QString photo = ReadText(appinfo, QStringLiteral("photopath"), client, 261);
    if (!IsAbsolute(photo))
        photo = m_strDataDir + QStringLiteral("PhotoFile");
    if (!m_strDataDir.isEmpty() && !DirectoryExists(photo))
        CreateDirectoryTree(photo);
    s.strPhotoPath = photo;

    QString sound = ReadText(appinfo, QStringLiteral("soundfilepath"), client, 261);
    if (!IsAbsolute(sound))
        sound = m_strExeDir + QStringLiteral("toy.wav");
    s.strSoundFile = sound;
    const char *sounds[] = {"clapping.wav", "startconf.wav", "Cheers.wav", "Musicmid.wav",
                            "call.wav"};
    // The loop runs over strSoundFiles, so the list above needs at least as many names, in the
    // order that the field documents.
    for (std::size_t i = 0; i < s.strSoundFiles.size(); ++i)
        s.strSoundFiles[i] = m_strExeDir + QLatin1String(sounds[i]);

    s.strFeedbackUrl = ReadText(QStringLiteral("feedback"), QStringLiteral("url"), client, 261);
    s.strHotLine = ReadText(QStringLiteral("feedback"), QStringLiteral("hotLine"), client, 261);
    s.nCycleInterval = readInt(appinfo, "cycleinterval", 10, client);
    s.nCycleCount = readInt(appinfo, "cyclecount", 1, client);
    // The byte fields keep only the low 8 bits of the number read, so 256 would arrive as 0.
    s.bUseTCP = std::uint8_t(readInt(QStringLiteral("VideoParam"), "UseTCP", 0, video));
    s.nShowDefault = readInt(QStringLiteral("VideoTextColor"), "ShowDefault", 0, client);
    // roomFlags here and roomValues below come from no file; they are set back to fixed values at
    // each load.
    s.roomFlags = {0, 0};
    s.bAutoScreen = std::uint8_t(readInt(appinfo, "bAutoScreen", 0, client));
    s.bWatchAutoTime = std::uint8_t(readInt(appinfo, "bWatchAutoTime", 0, client));
    s.bVideoCapMode = std::uint8_t(readInt(appinfo, "bVideoCapMode", 1, client));
    s.nCurCapVideoID = std::uint8_t(readInt(QStringLiteral("VideoParam"), "CurCapVideoID", 0, video));
    s.roomValues = {0, 1};
    s.bSixOrSevenWinMode = readInt(appinfo, "bSixOrSevenWinMode", 0, client);
    s.nVideoSlice = std::uint16_t(readInt(QStringLiteral("VideoRecord"), "VideoSlice", 30, client));
    const QString web = QStringLiteral("web");
    s.instantConfPwd = ReadText(web, QStringLiteral("InstantConfPwd"), client, 33).toLatin1();
    // Tested after reading instead of passed as the default, so that a key present but empty also
    // gets the built-in value.
    if (s.instantConfPwd.isEmpty())
        s.instantConfPwd = "915";
    s.instantChairPwd = ReadText(web, QStringLiteral("InstantChairPwd"), client, 33).toLatin1();
    if (s.instantChairPwd.isEmpty())
        s.instantChairPwd = "480917";

    // Loading also writes: each load sets bUpdate in [Guard] back to 0. Without a data directory
    // the path in client is empty, so the write is left out.
    if (!m_strDataDir.isEmpty()) {
        Profile::WritePrivateProfileString(QStringLiteral("Guard"), QStringLiteral("bUpdate"),
                                           QStringLiteral("0"), client);
    }
}

// Loads nothing itself: it logs two lines and returns 1. The language and skin bundles are read
// through LoadLanguage, ReadLanguageAhead and LoadSkinConfig.
unsigned CConfigManger::ThreadMain()
{
    QV_LOG_INFO("加载资源线程%d-%d", 1006, 1096);
    QV_LOG_INFO("加载资源线程退出");
    return 1;
}
