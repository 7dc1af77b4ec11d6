#pragma once

#include <QString>
#include <QStringList>

// The choices of the rotation settings dialog, without a window: the items of its interval
// and count boxes, which item a stored value selects, and what saving an item stores.
namespace CycleSettings {

// Mode 1 sets the video rotation; any other mode the page turn of the video page tabs.
constexpr int kModeRotation = 1;
constexpr int kMaxCount = 17;

QStringList IntervalItems(int mode);
// The interval item a stored value (seconds) selects.
int IntervalIndex(int mode, int seconds);
// "%d" for 1 .. kMaxCount.
QStringList CountItems();
int CountIndex(int count);
// The leading number of an item's text ("20 s" gives 20); 0 when there is none.
int LeadingNumber(const QString &text);

// Stores the choice in the process-wide settings and in Client.ini [appinfo]; an index of -1
// (nothing selected) leaves that setting as it was. Returns the rotation interval in ms the
// rotation is to take (0 when the interval did not change or in page-turn mode).
int Save(int mode, int intervalIndex, int countIndex, const QString &iniPath);

} // namespace CycleSettings
