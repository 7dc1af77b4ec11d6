#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class CRecordManager;
class IRecordHost;
class QObject;
class QScreen;
class XSliceFinisher;

// The local recording of the conference as the room runs it: starting and stopping, cutting it
// into slices of a configured length, naming each slice's files, watching the free disk space
// and handing each finished slice to the muxer program, which joins its H.264 and AAC files
// into the MP4 file.
//
// The room calls StartLocalRecord and StopLocalRecordConf from its record button, OnSliceTimer
// every second and CheckRecordDisk every 10 s while IsRecording() holds, and shows the message
// that each result asks for. These calls and the reports of finished slices run on the UI
// thread; a stopped slice is finished (encoders flushed, files closed, muxer started) on a
// thread of its own, so that neither a stop nor the next start waits for it.
class XRecordController
{
public:
    enum class StartResult {
        Started,
        ScreenTooTall,  // the screen has more than 1080 lines: nothing started
        Failed,         // a part of the recorder failed: ErrorText says which; nothing runs
    };
    enum class DiskState {
        Enough,     // 3096 MB or more free
        Low,        // below 3096 MB: warn
        Exhausted,  // below 1024 MB: the recording has been stopped (once)
    };

    struct Options
    {
        QString recordFolder;
        std::uint16_t sliceMinutes = 30;   // 0 counts as the default 30
        QString clientIniPath;             // where the [MP4Record] keys go
        QString muxerProgram;              // default: ROVO4Rarod beside the executable
        std::uint32_t cpuMhz = 0;          // 0 when unknown
        std::uint32_t cpuCount = 0;
        QScreen *screen = nullptr;         // the primary screen when null
        QString codecLibrary;              // library files; default beside the executable
        QString imageLibrary;
    };

    // Starts the muxer program with the arguments, without a shell and without waiting. Called
    // on the thread that finishes the slices.
    using MuxLauncher = std::function<bool(const QString &program, const QStringList &arguments)>;
    // Told on the UI thread, in the order of the slices, when a stopped slice is finished:
    // handedOver when it went to the muxer (ErrorText says why not otherwise), recordingEnded
    // when the slice ended the recording rather than the next slice following it. A slice that
    // was stopped before its first picture holds nothing: its files are removed, it is neither
    // muxed nor reported and writes no keys.
    using SliceFinished =
        std::function<void(const QString &mp4, bool handedOver, bool recordingEnded)>;

    XRecordController(IRecordHost &host, Options options);
    ~XRecordController();

    XRecordController(const XRecordController &) = delete;
    XRecordController &operator=(const XRecordController &) = delete;

    StartResult StartLocalRecord();
    // Stops a running recording without waiting for its slice: the slice is finished on the
    // finishing thread and, when both streams are complete, goes to the muxer; the
    // SliceFinished call tells the outcome. A slice that cannot be completed or handed over
    // keeps its files as they are; one without a picture leaves none.
    void StopLocalRecordConf();
    // Waits until every stopped slice is finished and reports each. False when one of them
    // could not be completed or handed over (ErrorText says why).
    bool FinishSlices();
    bool IsFinishingSlices() const;
    // Every second while recording: at the slice length the running slice is stopped and
    // handed over, and the next one starts. False when the next one did not start; the
    // recording has then stopped.
    bool OnSliceTimer();
    // Every 10 s while recording.
    DiskState CheckRecordDisk();

    bool IsRecording() const;
    QString CurrentFileName() const { return m_currentFile; }
    QString ErrorText() const { return m_error; }

    // Arguments that give the muxer one slice: its three files and its frame rate.
    static QStringList MuxArguments(const QString &h264, const QString &aac, const QString &mp4,
                                    std::uint16_t frameRate);
    // The number of logical processors and the processor's rated clock in MHz (0 when the
    // system does not tell).
    static void ReadCpuSpeed(std::uint32_t &count, std::uint32_t &mhz);

    // For tests: the tick clock (ms), the local time, the free bytes of a folder, the launcher.
    void SetClock(std::function<std::uint32_t()> clock) { m_clock = std::move(clock); }
    void SetNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    void SetFreeBytes(std::function<qint64(const QString &)> free) { m_freeBytes = std::move(free); }
    void SetMuxLauncher(MuxLauncher launcher) { m_launch = std::move(launcher); }
    void SetSliceFinished(SliceFinished finished) { m_sliceFinished = std::move(finished); }
    // For tests: the video frames of the running slice encoded so far (0 when none runs).
    std::uint32_t SliceFramesEncoded() const;

private:
    void StopSlice(bool recordingEnded);
    bool DeliverResults();

    IRecordHost &m_host;
    Options m_options;
    std::unique_ptr<CRecordManager> m_manager;
    // Receives the finishing thread's reports on the UI thread; made before the finisher and
    // gone after it.
    std::unique_ptr<QObject> m_receiver;
    std::unique_ptr<XSliceFinisher> m_finisher;
    QString m_currentFile;
    QString m_lastFile;
    std::uint32_t m_sliceStart = 0;
    QString m_error;
    std::function<std::uint32_t()> m_clock;
    std::function<QDateTime()> m_now;
    std::function<qint64(const QString &)> m_freeBytes;
    MuxLauncher m_launch;
    SliceFinished m_sliceFinished;
};
