#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The devices of the machine as the stand-in lists them: audio and cameras from Qt Multimedia
// (an empty list where the machine has none), the audio formats of the stand-in. Read once.
namespace StandInDevices {

struct AudioFormat
{
    std::uint8_t id;
    QByteArray name;
};

const QStringList &CaptureDevices();
const QStringList &PlaybackDevices();
const QStringList &Cameras();
const std::vector<AudioFormat> &AudioFormats();

// Copies a name with its NUL into a buffer of `capacity` units; its length, 0 when it does
// not fit or the index is out of range.
int CopyName(const QStringList &names, int index, char16_t *buffer, int capacity);

} // namespace StandInDevices
