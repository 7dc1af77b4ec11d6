/*
 * Converts between stored seconds and positions in the dialog's boxes, and saves the chosen
 * positions. The item texts are data as well as captions: Save reads the seconds back out of them
 * with LeadingNumber. The cases of IntervalIndex must therefore follow the order of IntervalItems.
 */
#include "video/CycleSettings.h"

#include "foundation/AppSettings.h"
#include "platform/Profile.h"

namespace CycleSettings {

QStringList IntervalItems(int mode)
{
    if (mode == kModeRotation)
        return {QStringLiteral("10s"), QStringLiteral("20 s"), QStringLiteral("30 s"),
                QStringLiteral("60 s"), QStringLiteral("120 s")};
    return {QStringLiteral("10s"), QStringLiteral("15s"), QStringLiteral("30 s"),
            QStringLiteral("60 s"), QStringLiteral("120 s")};
}

// A value that is not in the mode's list selects a default: 10 seconds for the rotation, 15 for
// the page turn. So 20 gives index 1 in both modes, but means "20 s" in the first and falls back
// to "15s" in the second.
int IntervalIndex(int mode, int seconds)
{
    if (mode == kModeRotation) {
        switch (seconds) {
        case 20: return 1;
        case 30: return 2;
        case 60: return 3;
        case 120: return 4;
        default: return 0;
        }
    }
    switch (seconds) {
    case 10: return 0;
    case 30: return 2;
    case 60: return 3;
    case 120: return 4;
    default: return 1;
    }
}

QStringList CountItems()
{
    QStringList items;
    for (int i = 1; i <= kMaxCount; ++i)
        items << QString::number(i);
    return items;
}

int CountIndex(int count)
{
    // A stored 5 selects index 4; 0 or 18 lies outside the range and selects the first item.
    return count >= 1 && count <= kMaxCount ? count - 1 : 0;
}

int LeadingNumber(const QString &text)
{
    int value = 0;
    // "120 s" builds 1, 12, 120 and stops at the space; "10s" stops at the letter.
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

int Save(int mode, int intervalIndex, int countIndex, const QString &iniPath)
{
    const QString section = QStringLiteral("appinfo");
    const QStringList intervals = IntervalItems(mode);
    const bool hasInterval = intervalIndex >= 0 && intervalIndex < intervals.size();
    if (mode != kModeRotation) {
        if (hasInterval) {
            // The largest item is 120, which fits in the 8 bits of this setting.
            g_AppInfo.bWatchAutoTime = uint8_t(LeadingNumber(intervals[intervalIndex]));
            Profile::WritePrivateProfileString(section, QStringLiteral("bWatchAutoTime"),
                                               QString::number(g_AppInfo.bWatchAutoTime),
                                               iniPath);
        }
        // The page turn ignores countIndex, and 0 tells the caller that there is no rotation
        // interval to apply.
        return 0;
    }
    int ms = 0;
    if (hasInterval) {
        g_AppInfo.nCycleInterval = LeadingNumber(intervals[intervalIndex]);
        // Index 2 reads "30 s", stores 30 and returns 30000, even if 30 was already the stored
        // value.
        ms = g_AppInfo.nCycleInterval * 1000;
        Profile::WritePrivateProfileString(section, QStringLiteral("cycleinterval"),
                                           QString::number(g_AppInfo.nCycleInterval), iniPath);
    }
    // Saved independently of the interval, so the count may change although the result is 0.
    if (countIndex >= 0 && countIndex < kMaxCount) {
        g_AppInfo.nCycleCount = countIndex + 1;
        Profile::WritePrivateProfileString(section, QStringLiteral("cyclecount"),
                                           QString::number(g_AppInfo.nCycleCount), iniPath);
    }
    return ms;
}

} // namespace CycleSettings
