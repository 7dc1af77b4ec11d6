#include "StandInCapture.h"

#include "CameraFeed.h"
#include "FilePlayer.h"
#include "StandInCamera.h"
#include "StandInDevices.h"
#include "StandInHost.h"

#include "LoopbackService.h"
#include "interfaces/MediaPlayParams.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace {

// The inputs of a camera and the sizes it offers, as the stand-in reports them.
const QStringList &InputNames()
{
    static const QStringList names = {QStringLiteral("Camera"), QStringLiteral("Test picture")};
    return names;
}

constexpr std::array<ST_VIDEO_FORMAT, 4> kFormats = {
    {{320, 240}, {640, 360}, {640, 480}, {1280, 720}}};

// Runs fn on the application object's thread and waits for it.
template<typename Fn>
void OnAppThread(Fn fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        fn();
    else
        QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

// The size a file's pictures are sent at: their own, made smaller (keeping their shape) to
// what the encoder takes, both sides even; invalid for a size it cannot take.
QSize FittedPlaySize(QSize size)
{
    if (size.width() < 16 || size.height() < 16)
        return QSize();
    if (size.width() > 1920 || size.height() > 1088)
        size.scale(1920, 1088, Qt::KeepAspectRatio);
    size = QSize(size.width() & ~1, size.height() & ~1);
    return size.width() >= 16 && size.height() >= 16 ? size : QSize();
}

// The bit rate (kbit/s) a file is sent at: the one the player asks for, but no more than half
// a bit per pixel of each picture, which keeps the file's picture as it is (the player's
// profiles ask for 150000); 0, the encoder's own choice for the size, when it asks for none.
int PlayBitRate(int asked, QSize size, int frameRate)
{
    if (asked <= 0)
        return 0;
    const std::int64_t most = std::int64_t(size.width()) * size.height() * frameRate / 2000;
    return int(std::clamp<std::int64_t>(asked, 1, std::max<std::int64_t>(1, most)));
}

} // namespace

StandInCapture::StandInCapture() : m_feed(std::make_shared<CameraFeed>()) {}

StandInCapture::~StandInCapture()
{
    ReleaseCamera();
}

void StandInCapture::ReleaseCamera()
{
    if (m_camera)
        OnAppThread([this] { m_camera.reset(); });
}

void StandInCapture::SetSize(int width, int height)
{
    // An even size within 16 x 16 .. 1920 x 1088, as an encoder takes it.
    const bool usable = width >= 16 && height >= 16 && width <= 1920 && height <= 1088;
    m_width.store(usable ? width & ~1 : 640);
    m_height.store(usable ? height & ~1 : 360);
}

int StandInCapture::Start(int device, int, int, int frameRate, int, int, int, int bitRateBig,
                          int, int width, int height, std::uint32_t)
{
    ReleaseCamera();
    SetSize(width, height);
    m_frameRate.store(frameRate > 0 && frameRate <= 60 ? frameRate : 15);
    m_bitRate.store(std::max(0, bitRateBig));
    // What the client asked of its camera's stream shows in the service's journal.
    LoopbackService::Instance().Record(QStringLiteral("media Start device=%1 %2x%3 %4 kbit/s")
                                           .arg(device)
                                           .arg(m_width.load())
                                           .arg(m_height.load())
                                           .arg(m_bitRate.load()));
    m_device.store(device);
    if (device >= 0 && device < StandInDevices::Cameras().size())
        OnAppThread([this, device] {
            m_camera = std::make_unique<StandInCamera>(device, m_feed);
        });
    m_capturing.store(true);
    return 1;
}

bool StandInCapture::IsDeviceOk()
{
    const int device = m_device.load();
    if (device < 0)
        return true;
    const int cameras = std::max<int>(1, int(StandInDevices::Cameras().size()));
    return device < StandInDevices::Present(StandInDevices::Kind::Camera, cameras);
}

int StandInCapture::GetSourceCount()
{
    return int(InputNames().size());
}

int StandInCapture::GetSourceName(int index, char16_t *name, int capacity)
{
    return StandInDevices::CopyName(InputNames(), index, name, capacity);
}

int StandInCapture::GetFormatCount()
{
    return int(kFormats.size());
}

int StandInCapture::GetFormat(int index, ST_VIDEO_FORMAT *format)
{
    if (index < 0 || index >= int(kFormats.size()) || !format)
        return -1;
    *format = kFormats[std::size_t(index)];
    return 0;
}

void StandInCapture::StopCapture()
{
    ReleaseCamera();
    m_capturing.store(false);
}

int StandInCapture::StartPlay(int, int, int, int frameRate, int, int, int, int bitRateBig, int,
                              int width, int height, const MediaPlayParams *params)
{
    // The path must end within its field; a file that libavformat cannot open and decode is
    // a format the library does not play.
    FilePlayer::Setup setup;
    if (params) {
        const std::size_t capacity = std::size(params->path);
        const char16_t *end = std::char_traits<char16_t>::find(params->path, capacity, u'\0');
        if (end)
            setup.path = QString::fromUtf16(params->path, end - params->path);
        setup.notifyWindow =
            reinterpret_cast<HWND>(static_cast<std::uintptr_t>(params->notifyWindow));
        setup.notifyMessage = params->notifyMessage;
    }
    {
        // The file that plays already, started again with another bit rate: it plays on.
        std::lock_guard lock(m_playerMutex);
        if (m_player && !setup.path.isEmpty() && setup.path == m_playPath) {
            m_bitRate.store(PlayBitRate(bitRateBig, QSize(m_width.load(), m_height.load()),
                                        m_frameRate.load()));
            return 1;
        }
    }
    StopPlay();
    setup.mediaId = m_mediaId.load();
    setup.feed = m_feed;
    setup.playback = StandInHost::Instance().PlaybackDevice();
    std::unique_ptr<FilePlayer> player = FilePlayer::Open(setup);
    LoopbackService::Instance().Record(QStringLiteral("media StartPlay %1 %2")
                                           .arg(player ? QStringLiteral("played")
                                                       : QStringLiteral("unsupported"),
                                                setup.path));
    if (!player)
        return 0;
    // The file's pictures go out whole, at their own size and shape (a larger one made
    // smaller to what the encoder takes), not squeezed into the channel's camera size.
    const QSize own = FittedPlaySize(player->PictureSize());
    if (own.isValid())
        SetSize(own.width(), own.height());
    else
        SetSize(width, height);
    m_frameRate.store(frameRate > 0 && frameRate <= 60 ? frameRate : 15);
    m_bitRate.store(PlayBitRate(bitRateBig, QSize(m_width.load(), m_height.load()),
                                m_frameRate.load()));
    {
        std::lock_guard lock(m_playerMutex);
        m_player = std::move(player);
        m_playPath = setup.path;
    }
    m_playing.store(true);
    return 1;
}

int StandInCapture::PlayControl(MediaPlayParams *params, int command)
{
    std::lock_guard lock(m_playerMutex);
    if (!m_player || !params)
        return 0;
    switch (command) {
    case PlayApplyPause:
        m_player->SetPaused(params->paused != 0);
        return 1;
    case PlaySeek:
        m_player->Seek(params->position);
        return 1;
    case PlayRefresh:
        params->duration = m_player->Duration();
        params->position = m_player->Position();
        return 1;
    case PlayApplyVolume:
        m_player->SetVolume(params->volume);
        return 1;
    default:
        return 0;
    }
}

void StandInCapture::StopPlay()
{
    std::unique_ptr<FilePlayer> player;
    {
        std::lock_guard lock(m_playerMutex);
        player = std::move(m_player);
    }
    m_playing.store(false);
    // The file's last picture does not stay as the channel's picture.
    if (player)
        m_feed->Set(QImage());
}
