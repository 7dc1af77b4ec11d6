/*
 * Lists audio devices, cameras and audio formats by name and keeps a count of simulated
 * unpluggings. The machine's lists are cached on first use, while the test files' variables are
 * read on each call. The lists themselves stay full; a caller passes their size through Present to
 * get the reduced count.
 */
#include "StandInDevices.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QFileInfo>
#include <QMediaDevices>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace StandInDevices {

namespace {

struct Lists
{
    QStringList capture;
    QStringList playback;
    QStringList cameras;
};

const Lists &TheLists()
{
    static Lists lists;
    static std::once_flag once;
    // Concurrent first callers wait here until the lists are filled. Devices plugged in later do
    // not appear.
    std::call_once(once, [] {
        for (const QAudioDevice &device : QMediaDevices::audioInputs())
            lists.capture << device.description();
        for (const QAudioDevice &device : QMediaDevices::audioOutputs())
            lists.playback << device.description();
        for (const QCameraDevice &device : QMediaDevices::videoInputs())
            lists.cameras << device.description();
    });
    return lists;
}

// Indexed by the numeric value of Kind, so a new kind needs a larger array.
std::array<std::atomic<int>, 3> g_unplugged{};

} // namespace

void Unplug(Kind kind)
{
    ++g_unplugged[std::size_t(kind)];
}

void ReplugAll()
{
    for (std::atomic<int> &count : g_unplugged)
        count = 0;
}

// Unplug calls add up: with 2 devices listed and 3 unplugged the result is 0, not -1.
int Present(Kind kind, int listed)
{
    return std::max(0, listed - g_unplugged[std::size_t(kind)].load());
}

QString TestInput()
{
    return qEnvironmentVariable("QV_AUDIO_TEST_INPUT");
}

QString TestOutput()
{
    return qEnvironmentVariable("QV_AUDIO_TEST_OUTPUT");
}

QStringList CaptureDevices()
{
    // A copy, so that the test entry is not added to the cached list again on each call.
    QStringList list = TheLists().capture;
    if (const QString path = TestInput(); !path.isEmpty())
        list.prepend(QStringLiteral("Test input (%1)").arg(QFileInfo(path).fileName()));
    return list;
}

QStringList PlaybackDevices()
{
    QStringList list = TheLists().playback;
    if (const QString path = TestOutput(); !path.isEmpty())
        list.prepend(QStringLiteral("Test output (%1)").arg(QFileInfo(path).fileName()));
    return list;
}
const QStringList &Cameras() { return TheLists().cameras; }

const std::vector<AudioFormat> &AudioFormats()
{
    static const std::vector<AudioFormat> formats = {
        {1, "G.711 8kHz"}, {6, "AAC 16kHz"}, {9, "Opus 48kHz"}};
    return formats;
}

// Capacity counts the NUL but the result does not: a name of 5 units needs room for 6 and returns
// 5.
int CopyName(const QStringList &names, int index, char16_t *buffer, int capacity)
{
    if (!buffer || index < 0 || index >= names.size())
        return 0;
    const QString &name = names[index];
    if (name.size() + 1 > capacity)
        return 0;
    std::memcpy(buffer, name.utf16(), std::size_t(name.size()) * sizeof(char16_t));
    buffer[name.size()] = 0;
    return int(name.size());
}

} // namespace StandInDevices
