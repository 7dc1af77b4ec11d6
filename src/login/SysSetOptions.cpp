/*
 * Does the arithmetic for the page's scroll positions and sections, holds the caption colour table
 * and stores settings in INI files. The setters for shown names, fit mode and folders also update
 * g_AppInfo, while those for the colour and HD encoding change the file alone. ChooseFolder
 * reaches the file system through the FolderProbe it is given, and DefaultProbe supplies the one
 * backed by CConfigManger.
 */
#include "login/SysSetOptions.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "platform/Profile.h"

#include <algorithm>

namespace SysSetOptions {

namespace {

// Entry i is where section i + 1 begins, before scaling. Each threshold lies below the position
// its section button scrolls to (66 before 93, 494 before 552), so a jump to a section also makes
// it the current one. Keep that relation when changing either table.
constexpr int kThresholds[kSectionCount - 1] = {66, 260, 350, 410, 494};
constexpr int kPositions[kSectionCount] = {0, 93, 290, 398, 455, 552};

const QString kAppInfo = QStringLiteral("appinfo");
const QString kTextColour = QStringLiteral("VideoTextColor");

// Hands out a reference into g_AppInfo, so an assignment through it changes the process-wide
// setting.
QString &ConfiguredFolder(Folder which)
{
    return which == Folder::Recording ? g_AppInfo.strRecordPath : g_AppInfo.strPhotoPath;
}

} // namespace

// Counts the thresholds passed. Position 300 at scale 1 passes 66 and 260, giving section 2; at
// scale 2 the thresholds become 132 and 520, giving section 1.
int SectionAt(int position, double scale)
{
    int section = 0;
    for (int threshold : kThresholds) {
        if (position >= threshold * scale)
            ++section;
    }
    return section;
}

int SectionPosition(int section, double scale)
{
    // An unknown section leads to the top of the page.
    if (section < 0 || section >= kSectionCount)
        return 0;
    return int(kPositions[section] * scale);
}

int ClampPosition(int position, double scale)
{
    // At scale 1 this is 652 - 100 = 552, just the position of the last section, so its button can
    // still reach it. The lower bound of 0 below keeps the limits in order, which std::clamp
    // requires.
    const int max = int(kScrollMax * scale) - int(kScrollPage * scale);
    return std::clamp(position, 0, std::max(0, max));
}

// The table is a function-local static, so pointers returned by the two lookups stay valid until
// the program ends. The applied value is a COLORREF, with blue in the high byte and red in the low
// one: 142, 208, 71 becomes 0x47D08E.
const std::array<Swatch, 8> &Swatches()
{
    static const std::array<Swatch, 8> swatches = {{
        {1384, 255, 255, 255, 0xFFFFFF},
        {1238, 125, 125, 125, 0x808080},
        {1239, 255, 0, 0, 0x0000FF},
        {1240, 255, 255, 0, 0x00FFFF},
        {1241, 142, 208, 71, 0x47D08E},
        {1242, 0, 0, 255, 0xFF0000},
        {1243, 128, 0, 128, 0x800080},
        {1244, 0, 176, 240, 0xF0B000},
    }};
    return swatches;
}

const Swatch *FindSwatch(int controlId)
{
    for (const Swatch &swatch : Swatches()) {
        if (swatch.controlId == controlId)
            return &swatch;
    }
    return nullptr;
}

// Compares the written channels, not the applied colour: the grey swatch is found as 0x7D7D7D (125
// each), not as 0x808080.
const Swatch *SwatchForStored(uint32_t colour)
{
    for (const Swatch &swatch : Swatches()) {
        if (uint32_t(swatch.red) + uint32_t(swatch.green) * 256 + uint32_t(swatch.blue) * 65536
            == colour)
            return &swatch;
    }
    return nullptr;
}

bool ReadHdEncode(const QString &dataDir)
{
    return Profile::GetPrivateProfileInt(QStringLiteral("BitLevel"), QStringLiteral("HDEncode"),
                                         0, dataDir + QStringLiteral("ConfigVideo.ini"))
        != 0;
}

void WriteHdEncode(const QString &dataDir, bool on)
{
    Profile::WritePrivateProfileString(QStringLiteral("BitLevel"), QStringLiteral("HDEncode"),
                                       on ? QStringLiteral("1") : QStringLiteral("0"),
                                       dataDir + QStringLiteral("ConfigVideo.ini"));
}

// Only the file changes here; the caller has to pass the returned colour on to whatever shows it.
COLORREF WriteSwatch(const QString &clientIni, const Swatch &swatch)
{
    Profile::WritePrivateProfileString(kTextColour, QStringLiteral("red"),
                                       QString::number(swatch.red), clientIni);
    Profile::WritePrivateProfileString(kTextColour, QStringLiteral("green"),
                                       QString::number(swatch.green), clientIni);
    Profile::WritePrivateProfileString(kTextColour, QStringLiteral("blue"),
                                       QString::number(swatch.blue), clientIni);
    return swatch.applied;
}

uint32_t ReadStoredColour(const QString &clientIni)
{
    // Clamping keeps an out-of-range entry from spilling into the next channel: a red of 300
    // counts as 255 instead of adding 1 to green.
    const auto read = [&](const char *key) {
        return uint32_t(std::clamp(
            Profile::GetPrivateProfileInt(kTextColour, QLatin1String(key), 0, clientIni), 0,
            255));
    };
    return read("red") + read("green") * 256 + read("blue") * 65536;
}

void WriteShowNames(const QString &clientIni, bool on)
{
    Profile::WritePrivateProfileString(kTextColour, QStringLiteral("ShowDefault"),
                                       on ? QStringLiteral("1") : QStringLiteral("0"), clientIni);
    g_AppInfo.nShowDefault = on ? 1 : 0;
}

// False covers both a mode outside 0 to 2 and one already in use; in either case nothing is
// written.
bool WriteFitMode(const QString &clientIni, int mode)
{
    if (mode < 0 || mode > 2 || mode == g_AppInfo.bAutoScreen)
        return false;
    g_AppInfo.bAutoScreen = uint8_t(mode);
    Profile::WritePrivateProfileString(kAppInfo, QStringLiteral("bAutoScreen"),
                                       QString::number(mode), clientIni);
    return true;
}

FolderProbe DefaultProbe()
{
    FolderProbe probe;
    probe.writable = [](const QString &path) {
        return CConfigManger::Instance().CheckDirAuthorityWrite(path, true);
    };
    probe.exists = [](const QString &path) { return CConfigManger::DirectoryExists(path); };
    probe.create = [](const QString &path) { return CConfigManger::CreateDirectoryTree(path); };
    return probe;
}

// The file and the process-wide setting change only after every check has passed, so a refused
// path leaves the earlier folder in force. A folder created here is not removed when the write
// probe then refuses it.
FolderResult ChooseFolder(Folder which, const QString &path, const QString &clientIni,
                          const FolderProbe &probe)
{
    QString &configured = ConfiguredFolder(which);
    if (path.isEmpty() || path == configured)
        return FolderResult::Unchanged;
    // A folder that does not exist yet is made first and probed once it is there.
    if (!probe.exists(path) && !probe.create(path)) {
        QV_LOG_WARN("创建多级目录失败：%s", qPrintable(path));
        return FolderResult::CannotCreate;
    }
    if (!probe.writable(path)) {
        if (which == Folder::Recording)
            QV_LOG_INFO("用户选择了没有权限的路径：%s", qPrintable(path));
        else
            QV_LOG_INFO("用户选择的目录没有访问权限：%s", qPrintable(path));
        return FolderResult::NoRights;
    }
    Profile::WritePrivateProfileString(
        kAppInfo, which == Folder::Recording ? QStringLiteral("recordpath")
                                             : QStringLiteral("photopath"),
        path, clientIni);
    configured = path;
    return FolderResult::Stored;
}

QString ShownFolder(Folder which, const QString &dataDir)
{
    const QString &configured = ConfiguredFolder(which);
    return configured.isEmpty() ? dataDir : configured;
}

// Nothing is put between url and roomId, so url must bring its own separator. Conference 12
// appends "roomId=12&userId=-1".
QString FeedbackAddress(const QString &url, uint32_t confId)
{
    return QString::asprintf("%s%s%d%s%d", url.toUtf8().constData(), "roomId=", int(confId),
                             "&userId=", -1);
}

} // namespace SysSetOptions
