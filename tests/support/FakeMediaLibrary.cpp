/*
 * Holds the machine behind the fake media library and the functions that count and name its
 * devices, list audio formats and create channels. Device counts and names are read from the one
 * machine when asked, so settings changed after MakeLibrary() take effect at once; ResetMachine()
 * discards them with the channels and the journal.
 */
#include "support/FakeMediaLibrary.h"

#include <cstring>

namespace FakeMedia {

namespace {

int CopyName(const QString &name, char16_t *buffer, int capacity)
{
    // capacity counts characters including the closing zero: Mic A needs 6. A name that doesn't
    // fit is not cut; the result is 0 and the buffer stays as it was.
    if (name.size() + 1 > capacity)
        return 0;
    std::memcpy(buffer, name.utf16(), std::size_t(name.size() + 1) * sizeof(char16_t));
    return int(name.size());
}

int NameOf(const QStringList &list, int index, char16_t *buffer, int capacity)
{
    return index >= 0 && index < list.size() ? CopyName(list[index], buffer, capacity) : 0;
}

} // namespace

int Capture::GetSourceName(int index, char16_t *name, int capacity)
{
    return CopyName(QStringLiteral("Input %1").arg(index), name, capacity);
}

int Capture::GetFormat(int index, ST_VIDEO_FORMAT *format)
{
    static const ST_VIDEO_FORMAT formats[] = {{320, 240}, {640, 480}, {1920, 1080}};
    // An index outside 0 to 2 leaves format unwritten.
    if (index < 0 || index >= 3)
        return -1;
    *format = formats[index];
    return 0;
}

void Note(const QString &line)
{
    TheMachine().journal << line;
}

Machine &TheMachine()
{
    static Machine machine;
    return machine;
}

void ResetMachine()
{
    TheMachine() = Machine();
}

CMediaLibrary MakeLibrary()
{
    MediaLibraryFunctions f;
    f.createChannel = [](int kind) -> IMediaChannel * {
        TheMachine().made.push_back(std::make_unique<Channel>(kind));
        return TheMachine().made.back().get();
    };
    // The machine keeps the channel, so a test can still look at it after release.
    f.releaseChannel = [](IMediaChannel *) {};
    f.captureDeviceCount = [] { return int(TheMachine().captureDevices.size()); };
    f.captureDeviceName = [](int i, char16_t *b, int c) {
        return NameOf(TheMachine().captureDevices, i, b, c);
    };
    f.playbackDeviceCount = [] { return int(TheMachine().playbackDevices.size()); };
    f.playbackDeviceName = [](int i, char16_t *b, int c) {
        return NameOf(TheMachine().playbackDevices, i, b, c);
    };
    f.audioFormatCount = []() -> std::uint8_t { return 2; };
    f.audioFormat = [](std::uint8_t i, std::uint8_t *id, char *name, int capacity) -> int {
        const char *names[] = {"PCM", "AAC"};
        // Both names are three letters, so 4 bytes with the closing zero are enough for strcpy.
        if (i > 1 || capacity < 4)
            return 0;
        *id = i == 0 ? 1 : 6;
        std::strcpy(name, names[i]);
        return 1;
    };
    f.cameraCount = [] { return TheMachine().cameras; };
    f.cameraName = [](int i, char16_t *b, int c) {
        return i >= 0 && i < TheMachine().cameras ? CopyName(QStringLiteral("Cam %1").arg(i), b, c)
                                                  : 0;
    };
    return CMediaLibrary(f);
}

} // namespace FakeMedia
