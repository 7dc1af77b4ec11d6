#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The devices of the machine as the stand-in lists them: audio and cameras from Qt Multimedia
// (an empty list where the machine has none; an echo-cancelled source the desktop offers is an
// input like any other), the audio formats of the stand-in. Read once. For tests, a WAV file
// named by the environment variable QV_AUDIO_TEST_INPUT is the first capture device ("Test
// input (<file>)", before the machine's) and one named by QV_AUDIO_TEST_OUTPUT the first
// playback device, so that the default choice (device 0) takes them.
namespace StandInDevices {

struct AudioFormat
{
    std::uint8_t id;
    QByteArray name;
};

// Simulated unplugging, for tests: the device lists report that many fewer devices of a kind
// (the last ones) until Replug.
enum class Kind { Capture = 0, Playback = 1, Camera = 2 };
void Unplug(Kind kind);
void ReplugAll();
// A list's count with the unplugged devices of its kind taken away (never below 0).
int Present(Kind kind, int listed);

QStringList CaptureDevices();
QStringList PlaybackDevices();
// The test input and output files; empty when none is named.
QString TestInput();
QString TestOutput();
const QStringList &Cameras();
const std::vector<AudioFormat> &AudioFormats();

// Copies a name with its NUL into a buffer of `capacity` units; its length, 0 when it does
// not fit or the index is out of range.
int CopyName(const QStringList &names, int index, char16_t *buffer, int capacity);

} // namespace StandInDevices
