#pragma once

#include "media/DeviceParams.h"

#include <QString>

#include <cstddef>

// What a received settable block is checked against: the owner's device lists.
struct DeviceParamLimits
{
    int captureDevices = 0;
    int playbackDevices = 0;
    int audioFormats = 0;
    int maxVideoCount = 7;      // capture channels 0..6
    int levels = 20;            // entries of the max-bitrate table after entry 0
};

// Checks every count and index of a received block against the arrays and lists it indexes.
// False, with the reason in *why, when any is out of range: such a block is refused whole.
bool CheckDeviceParam(const ST_DEVICE_PARAM &param, const DeviceParamLimits &limits,
                      QString *why = nullptr);

// Reads a received device-parameter block (sub-command 0x104): exactly 4481 bytes whose
// camera count and current channel fit the eight channel records. False when it does not.
bool ReadDeviceParamBlock(const void *data, std::size_t length, ST_DEVICE_PARAM_BLOCK &block,
                          QString *why = nullptr);
