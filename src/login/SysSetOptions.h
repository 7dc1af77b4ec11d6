#pragma once

#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// What the system settings page does with each setting, free of windows: every setting is
// written to its configuration file at once and kept in the process-wide settings.
namespace SysSetOptions {

// ---- Sections of the page
constexpr int kSectionCount = 6;
// The scroll range of the page (before scaling): 0 .. 652 with a page of 100.
constexpr int kScrollMax = 652;
constexpr int kScrollPage = 100;
constexpr int kLineStep = 5;
constexpr int kWheelStep = 40;
// The section shown at a scroll position (display scale s): a threshold equal to the position
// counts as passed.
int SectionAt(int position, double scale);
// Where a section button scrolls the page to.
int SectionPosition(int section, double scale);
// A scroll position kept within [0, max - page].
int ClampPosition(int position, double scale);

// ---- Caption colours
struct Swatch
{
    int controlId;
    uint8_t red, green, blue; // what is written to Client.ini
    COLORREF applied;         // what the video windows get at once
};
const std::array<Swatch, 8> &Swatches();
const Swatch *FindSwatch(int controlId);
// The swatch whose stored colour (red + green * 256 + blue * 65536) this is, or none.
const Swatch *SwatchForStored(uint32_t colour);

// ---- Configuration files
// [BitLevel] HDEncode of ConfigVideo.ini in the data directory.
bool ReadHdEncode(const QString &dataDir);
void WriteHdEncode(const QString &dataDir, bool on);
// Writes [VideoTextColor] red, green, blue of Client.ini and returns the colour to apply.
COLORREF WriteSwatch(const QString &clientIni, const Swatch &swatch);
// Reads the stored caption colour as red + green * 256 + blue * 65536 (missing values 0).
uint32_t ReadStoredColour(const QString &clientIni);
// Writes [VideoTextColor] ShowDefault and keeps it in the process-wide settings.
void WriteShowNames(const QString &clientIni, bool on);
// Writes [appinfo] bAutoScreen when it changes; true when it did.
bool WriteFitMode(const QString &clientIni, int mode);

// ---- Folders
enum class FolderResult { Unchanged, Stored, NoRights, CannotCreate };
struct FolderProbe
{
    std::function<bool(const QString &)> writable; // the configuration object's write probe
    std::function<bool(const QString &)> exists;
    std::function<bool(const QString &)> create;   // with every missing parent
};
FolderProbe DefaultProbe();
// A folder picked for the recordings (recordpath) or the snapshots (photopath): checked,
// created when missing, written to Client.ini [appinfo] and kept in the process-wide settings.
enum class Folder { Recording, Snapshot };
FolderResult ChooseFolder(Folder which, const QString &path, const QString &clientIni,
                          const FolderProbe &probe);
// The configured folder, or the data directory when none is configured.
QString ShownFolder(Folder which, const QString &dataDir);

// The feedback address: url + "roomId=" + conference id + "&userId=" + -1.
QString FeedbackAddress(const QString &url, uint32_t confId);

} // namespace SysSetOptions
