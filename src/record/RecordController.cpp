/*
 * Runs a local recording as a series of MP4 slices. Starting picks a file name, opens a recorder
 * and attaches it to the host for audio; ending a slice detaches the recorder and gives it to the
 * finisher, so the next slice can start while the last is being completed. Finished slices come
 * back through a call queued to m_receiver's thread, where DeliverResults writes the ini keys and
 * tells the owner. OnSliceTimer and CheckRecordDisk act only when called: one changes slices, the
 * other stops the recording when space runs out.
 */
#include "record/RecordController.h"

#include "foundation/Log.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "record/RecordCapture.h"
#include "record/RecordFileNames.h"
#include "record/RecordHost.h"
#include "record/RecordManager.h"
#include "record/SliceFinisher.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <QProcess>
#include <QScreen>
#include <QStorageInfo>
#include <QThread>

namespace {

constexpr qint64 kStopBelowMb = 1024;
constexpr qint64 kWarnBelowMb = 3096;
constexpr int kMaxRecordLines = 1080;

QString ReadFirstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readLine()).trimmed();
}

} // namespace

XRecordController::XRecordController(IRecordHost &host, Options options)
    : m_host(host)
    , m_options(std::move(options))
    , m_receiver(std::make_unique<QObject>())
    , m_clock(CRecordCapture::SteadyTick)
    , m_now([] { return QDateTime::currentDateTime(); })
    , m_freeBytes([](const QString &folder) { return QStorageInfo(folder).bytesAvailable(); })
    , m_launch([](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    })
{
    // The finisher's callback only posts a call. With m_receiver as its context, DeliverResults
    // runs on the thread that built this controller, and a call still pending when the receiver is
    // destroyed is dropped.
    m_finisher = std::make_unique<XSliceFinisher>([receiver = m_receiver.get(), this] {
        QMetaObject::invokeMethod(receiver, [this] { DeliverResults(); }, Qt::QueuedConnection);
    });
    if (m_options.muxerProgram.isEmpty())
        m_options.muxerProgram = Paths::ExecutableDir() + QStringLiteral("ROVO4Rarod");
    // With zero minutes every call of OnSliceTimer would begin a new slice.
    if (m_options.sliceMinutes == 0)
        m_options.sliceMinutes = 30;
}

XRecordController::~XRecordController()
{
    // No half file: the last slice is finished before the recorder goes. Its owner hears of
    // it no more.
    m_sliceFinished = nullptr;
    if (IsRecording())
        StopLocalRecordConf();
    FinishSlices();
    // The finisher goes while m_receiver, which its callback posts to, still exists.
    m_finisher.reset();
}

bool XRecordController::IsRecording() const
{
    return m_manager && m_manager->IsRecording();
}

std::uint32_t XRecordController::SliceFramesEncoded() const
{
    return m_manager ? m_manager->FramesEncoded() : 0;
}

XRecordController::StartResult XRecordController::StartLocalRecord()
{
    m_error.clear();
    QScreen *screen = m_options.screen ? m_options.screen : QGuiApplication::primaryScreen();
    // The height is compared in physical pixels: 1080 lines are accepted, while 800 at a ratio of
    // 1.5 make 1200 and are refused.
    if (screen && screen->geometry().height() * screen->devicePixelRatio() > kMaxRecordLines)
        return StartResult::ScreenTooTall;
    if (IsRecording())
        return StartResult::Started;

    if (!QDir().mkpath(m_options.recordFolder)) {
        m_error = QStringLiteral("cannot create the record folder %1").arg(m_options.recordFolder);
        QV_LOG_WARN("%s", qUtf8Printable(m_error));
        return StartResult::Failed;
    }
    m_currentFile = RecordFileNames::NewMp4Path(m_options.recordFolder, m_now(), m_lastFile);
    m_lastFile = m_currentFile;

    // The recorder stays local until it runs, so a failed start destroys it and leaves m_manager
    // as it was.
    auto manager = std::make_unique<CRecordManager>();
    manager->SetScreen(m_options.screen);
    manager->SetLibraryFiles(m_options.codecLibrary, m_options.imageLibrary);
    if (!manager->StartRecord(m_currentFile, m_options.cpuMhz, m_options.cpuCount)) {
        m_error = manager->ErrorText();
        QV_LOG_WARN("local recording cannot start: %s", qUtf8Printable(m_error));
        return StartResult::Failed;
    }
    m_manager = std::move(manager);
    m_sliceStart = m_clock();
    // The encoders are open before the first audio block arrives.
    m_host.AttachRecordHandler(m_manager.get());
    QV_LOG_INFO("local recording started: %s", qUtf8Printable(m_currentFile));
    return StartResult::Started;
}

void XRecordController::StopLocalRecordConf()
{
    StopSlice(true);
    QV_LOG_INFO("StopLocalRecordConf over");
}

void XRecordController::StopSlice(bool recordingEnded)
{
    // With no recording under way this does nothing, so a second stop is harmless.
    if (!m_manager || !m_manager->IsRecording())
        return;
    // The audio stops arriving and the pictures end now, before the slice is finished; the
    // finisher keeps the recorder alive for a block that was on its way.
    m_host.DetachRecordHandler(m_manager.get());
    m_manager->StopGrab();
    // Ownership passes to the finisher and m_manager becomes null, so IsRecording is false at once
    // and a new slice may start.
    m_finisher->Finish(std::move(m_manager), m_options.muxerProgram, m_launch, recordingEnded);
}

bool XRecordController::FinishSlices()
{
    // Results are delivered here once the finisher is idle, without waiting for the queued call,
    // which a blocked event loop could not run.
    m_finisher->WaitIdle();
    return DeliverResults();
}

bool XRecordController::IsFinishingSlices() const
{
    return !m_finisher->IsIdle();
}

bool XRecordController::DeliverResults()
{
    bool allHandedOver = true;
    for (const XSliceFinisher::Result &result : m_finisher->TakeResults()) {
        // An empty slice is passed over: it writes no keys, is not reported to the owner and does
        // not count as a failure.
        if (result.empty)
            continue;
        if (result.handedOver) {
            // The keys say which slice went last; the muxer itself takes its slice from its
            // arguments, so a later slice cannot change what an earlier muxer run joins.
            if (!m_options.clientIniPath.isEmpty()) {
                const QString section = QStringLiteral("MP4Record");
                const QString ini = m_options.clientIniPath;
                Profile::WritePrivateProfileString(section, QStringLiteral("H264Name"),
                                                   result.h264, ini);
                Profile::WritePrivateProfileString(section, QStringLiteral("AACName"), result.aac,
                                                   ini);
                Profile::WritePrivateProfileString(section, QStringLiteral("MP4Name"), result.mp4,
                                                   ini);
                Profile::WritePrivateProfileString(section, QStringLiteral("FrameRate"),
                                                   QString::number(result.frameRate), ini);
            }
        } else {
            // A failed slice does not stop the loop; the others are still delivered, and m_error
            // keeps the last failure.
            m_error = result.error;
            allHandedOver = false;
        }
        if (m_sliceFinished)
            m_sliceFinished(result.mp4, result.handedOver, result.recordingEnded);
    }
    return allHandedOver;
}

bool XRecordController::OnSliceTimer()
{
    const std::uint32_t now = m_clock();
    // The unsigned difference stays right when the tick count wraps. Thirty minutes are 1,800,000
    // ms.
    if (now - m_sliceStart < std::uint32_t(m_options.sliceMinutes) * 60000u)
        return true;
    // The time moves on even if the next start fails, so another change is not tried before a full
    // slice length has passed.
    m_sliceStart = now;
    if (!IsRecording())
        return true;
    StopSlice(false);
    // False means the next slice could not start; the one before is already with the finisher and
    // is still completed.
    return StartLocalRecord() == StartResult::Started;
}

XRecordController::DiskState XRecordController::CheckRecordDisk()
{
    // Division rounds down, so anything under 1024 whole MB is Exhausted, 1024 to 3095 is Low and
    // 3096 is Enough. QStorageInfo gives -1 for a volume it cannot read, which becomes 0 and also
    // counts as Exhausted.
    const qint64 freeMb = m_freeBytes(m_options.recordFolder) / 1024 / 1024;
    if (freeMb < kStopBelowMb) {
        QV_LOG_WARN("only %lld MB free for recording: the local recording stops",
                    static_cast<long long>(freeMb));
        if (IsRecording())
            StopLocalRecordConf();
        return DiskState::Exhausted;
    }
    if (freeMb < kWarnBelowMb)
        return DiskState::Low;
    return DiskState::Enough;
}

QStringList XRecordController::MuxArguments(const QString &h264, const QString &aac,
                                            const QString &mp4, std::uint16_t frameRate)
{
    // Each value is an argument of its own, so paths with spaces need no quoting.
    return {QStringLiteral("--h264"), h264, QStringLiteral("--aac"), aac, QStringLiteral("--mp4"),
            mp4, QStringLiteral("--fps"), QString::number(frameRate)};
}

void XRecordController::ReadCpuSpeed(std::uint32_t &count, std::uint32_t &mhz)
{
    count = std::uint32_t(QThread::idealThreadCount());
    mhz = 0;
    // The rated clock, in kHz; a virtual machine may only tell the current clock.
    bool ok = false;
    const qint64 khz = ReadFirstLine(QStringLiteral(
                                         "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"))
                           .toLongLong(&ok);
    // A missing file reads as an empty string, which is not a number, so the search goes on below.
    // A reading of 3600000 kHz gives 3600.
    if (ok && khz > 0) {
        mhz = std::uint32_t(khz / 1000);
        return;
    }
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (!cpuinfo.open(QIODevice::ReadOnly))
        return;
    // Files of /proc tell no size: read until a line comes back empty.
    for (QByteArray line = cpuinfo.readLine(); !line.isEmpty(); line = cpuinfo.readLine()) {
        // The first matching line decides: "cpu MHz : 2400.000" gives 2400. If none matches, mhz
        // stays 0.
        if (line.startsWith("cpu MHz")) {
            const int colon = line.indexOf(':');
            mhz = std::uint32_t(line.mid(colon + 1).trimmed().toDouble());
            return;
        }
    }
}
