/*
 * Wraps the plain functions of the media library in a table of pointers and checks the pointer
 * before a call, so a missing function shows up as a zero count, a null name or no channel. Both
 * Load overloads build a loader and hand it to FromLoader, which fills the table and the error
 * text. The device and format queries then go straight through the table, and WideName does the
 * shared work for the UTF-16 names.
 */
#include "media/MediaLibrary.h"

#include "interfaces/ModuleLoader.h"

#include <algorithm>

namespace {

constexpr int kNameCapacity = 260;

// The function's result serves only as a success test: 0 or less gives a null string, and the
// length comes from the first NUL. The extra slot past the capacity passed in ends a name that
// fills all 260 characters.
template<typename Fn>
QString WideName(Fn fn, int index)
{
    if (!fn)
        return {};
    char16_t buffer[kNameCapacity + 1] = {};
    if (fn(index, buffer, kNameCapacity) <= 0)
        return {};
    buffer[kNameCapacity] = 0;
    return QString::fromUtf16(buffer);
}

// T is deduced from the slot, so each address gets the type of the member it fills.
template<typename T>
void ResolveInto(ModuleLoader &loader, T &slot, const char *name)
{
    slot = reinterpret_cast<T>(loader.Resolve(name));
}

} // namespace

CMediaLibrary::CMediaLibrary(const MediaLibraryFunctions &functions) : m_functions(functions) {}

CMediaLibrary CMediaLibrary::Load()
{
    // The loader is gone when this returns while the table keeps the addresses, so the library has
    // to stay in memory beyond the loader's life.
    ModuleLoader loader(ModuleKind::Media);
    return FromLoader(loader);
}

CMediaLibrary CMediaLibrary::Load(const QString &clientIniPath)
{
    ModuleLoader loader(ModuleKind::Media, clientIniPath);
    return FromLoader(loader);
}

CMediaLibrary CMediaLibrary::FromLoader(ModuleLoader &loader)
{
    MediaLibraryFunctions f;
    CMediaLibrary library;
    // On failure the table stays empty and only the error text goes out.
    if (!loader.Load()) {
        library.m_error = loader.ErrorString();
        return library;
    }
    ResolveInto(loader, f.createChannel, kRIDazavCreateChannel);
    ResolveInto(loader, f.releaseChannel, kRIDazavReleaseChannel);
    ResolveInto(loader, f.captureDeviceCount, kRIDazavGetCaptureDeviceCount);
    ResolveInto(loader, f.captureDeviceName, kRIDazavGetCaptureDeviceName);
    ResolveInto(loader, f.audioFormatCount, kRIDazavGetAudioFormatCount);
    ResolveInto(loader, f.audioFormat, kRIDazavGetAudioFormat);
    ResolveInto(loader, f.playbackDeviceCount, kRIDazavGetPlaybackDeviceCount);
    ResolveInto(loader, f.playbackDeviceName, kRIDazavGetPlaybackDeviceName);
    ResolveInto(loader, f.deviceCount4, kRIDazavGetDeviceCount4);
    ResolveInto(loader, f.deviceName4, kRIDazavGetDeviceName4);
    ResolveInto(loader, f.cameraCount, kRIDazavGetCameraCount);
    ResolveInto(loader, f.cameraName, kRIDazavGetCameraName);
    // A library without this function still counts as loaded; SetWindowHost then does nothing.
    f.setWindowHost = reinterpret_cast<PFN_RIDazav_SetWindowHost>(
        loader.Resolve(kRIDazavSetWindowHost, true));
    library.m_functions = f;
    // Channels need both functions, since one that could not be released must not be made.
    // Clearing createChannel makes IsLoaded false, while the other entries stay, so device counts
    // and names can still be read.
    if (!f.createChannel || !f.releaseChannel) {
        library.m_functions.createChannel = nullptr;
        library.m_error = loader.ErrorString();
    }
    return library;
}

IMediaChannel *CMediaLibrary::CreateChannel(int kind) const
{
    return m_functions.createChannel ? m_functions.createChannel(kind) : nullptr;
}

void CMediaLibrary::ReleaseChannel(IMediaChannel *channel) const
{
    if (channel && m_functions.releaseChannel)
        m_functions.releaseChannel(channel);
}

void CMediaLibrary::SetWindowHost(IMediaWindowHost *host) const
{
    if (m_functions.setWindowHost)
        m_functions.setWindowHost(host);
}

int CMediaLibrary::CaptureDeviceCount() const
{
    // A negative result counts as no devices, so the count can serve as a loop limit.
    return m_functions.captureDeviceCount ? std::max(0, m_functions.captureDeviceCount()) : 0;
}

int CMediaLibrary::PlaybackDeviceCount() const
{
    return m_functions.playbackDeviceCount ? std::max(0, m_functions.playbackDeviceCount()) : 0;
}

int CMediaLibrary::CameraCount() const
{
    return m_functions.cameraCount ? std::max(0, m_functions.cameraCount()) : 0;
}

int CMediaLibrary::DeviceCount4() const
{
    return m_functions.deviceCount4 ? std::max(0, m_functions.deviceCount4()) : 0;
}

std::uint8_t CMediaLibrary::AudioFormatCount() const
{
    return m_functions.audioFormatCount ? m_functions.audioFormatCount() : 0;
}

QString CMediaLibrary::CaptureDeviceName(int index) const
{
    return WideName(m_functions.captureDeviceName, index);
}

QString CMediaLibrary::PlaybackDeviceName(int index) const
{
    return WideName(m_functions.playbackDeviceName, index);
}

QString CMediaLibrary::CameraName(int index) const
{
    return WideName(m_functions.cameraName, index);
}

QByteArray CMediaLibrary::DeviceName4(int index) const
{
    if (!m_functions.deviceName4)
        return {};
    char buffer[kNameCapacity + 1] = {};
    if (m_functions.deviceName4(index, buffer, kNameCapacity) <= 0)
        return {};
    // The bytes are returned undecoded, and the length is bounded at 260 even when the name has no
    // terminator.
    return QByteArray(buffer, qsizetype(qstrnlen(buffer, kNameCapacity)));
}

QByteArray CMediaLibrary::AudioFormat(std::uint8_t index, std::uint8_t *id) const
{
    if (!m_functions.audioFormat)
        return {};
    char buffer[kNameCapacity + 1] = {};
    std::uint8_t formatId = 0;
    // Success is a nonzero result here. The id is handed out only after it, so a failed read
    // leaves the caller's value alone; id may be null.
    if (!m_functions.audioFormat(index, &formatId, buffer, kNameCapacity))
        return {};
    if (id)
        *id = formatId;
    return QByteArray(buffer, qsizetype(qstrnlen(buffer, kNameCapacity)));
}
