#pragma once

#include "media/DeviceParams.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the device dialog shows, apart from its widgets: the lists, selections and enabled
// states of its controls. The dialog copies a form into its controls and back, so that the
// transfer between a device-parameter block and the controls is plain logic.
struct DeviceForm
{
    // The camera-control dialog's four values of the shown channel.
    struct Ptz
    {
        int cameraType = 0;   // protocol entry; 0 none
        int address = 0;
        int port = 0;         // COM port entry; 0 none
        int baud = 9600;
    };

    QStringList captures;
    int capture = -1;
    QStringList formats;      // names without their three-digit id
    QList<int> formatIds;
    int format = -1;
    QStringList players;
    int player = -1;
    bool highLost = false;
    bool useTcp = false;

    QStringList cameras;
    int camera = -1;
    bool cameraEnabled = false;
    bool cameraSettingsEnabled = false;
    QStringList inputs;
    int input = -1;
    bool inputEnabled = false;
    QStringList sizes;
    int size = -1;
    bool sizeEnabled = false;
    QStringList levels;       // built from the configuration, not from a block
    int level = -1;
    bool levelEnabled = false;
    bool cameraControlEnabled = false;
    bool ptzValid = false;    // the channel part handed the camera-control values
    Ptz ptz;
};

namespace DeviceFormRules {

// The list index a wanted value selects in a list of `count` entries: a value inside the list
// as it is (-1 none); a larger one none when the list is empty or the value is 255, else 0.
int Selection(int wanted, int count);

// "%d X %d" of a size-table entry; empty outside the table.
QString SizeText(int index);
// The size-table index of a "%d X %d" text; 255 when it is not in the table.
int SizeIndexOfText(const QString &text);
// The 24 size-table texts, the size list before a block names its own.
QStringList AllSizeTexts();

// Fills the form from a block: the audio part and the channel part of channel byte 13.
void FillFromBlock(const ST_DEVICE_PARAM_BLOCK &block, DeviceForm &form);
// Fills the channel part of channel c (0..7; other values change nothing).
void FillChannelPart(const ST_DEVICE_PARAM_BLOCK &block, int c, DeviceForm &form);
// Reads the form into a block; the fields the form does not show keep the block's values.
void ReadIntoBlock(const DeviceForm &form, ST_DEVICE_PARAM_BLOCK &block);

// Overwrites a block with the default device settings. `sizeList` is the size list shown now:
// it decides the default frame size.
void ApplyDefaults(ST_DEVICE_PARAM_BLOCK &block, const QStringList &sizeList);

// The level list: [VideoParam] LevelNum (at most 12) level names of ConfigVideo.ini whose
// leading number is at most the conference's maximum bit rate.
QStringList ReadLevelNames(const QString &videoIniPath, int maxBitrate);
// The leading decimal number of a text (a level name such as "1024K" is 1024); 0 without
// digits.
long long LeadingNumber(const QString &text);

} // namespace DeviceFormRules
