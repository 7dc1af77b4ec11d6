#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class CRecordManager;
class IRecordHost;
class QScreen;

// The local recording of the conference as the room runs it: starting and stopping, cutting it
// into slices of a configured length, naming each slice's files, watching the free disk space
// and handing each finished slice to the muxer program, which joins its H.264 and AAC files
// into the MP4 file.
//
// The room calls StartLocalRecord and StopLocalRecordConf from its record button, OnSliceTimer
// every second and CheckRecordDisk every 10 s while IsRecording() holds, and shows the message
// that each result asks for. Everything runs on the UI thread.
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

    // Starts the muxer program with the arguments, without a shell and without waiting.
    using MuxLauncher = std::function<bool(const QString &program, const QStringList &arguments)>;

    XRecordController(IRecordHost &host, Options options);
    ~XRecordController();

    XRecordController(const XRecordController &) = delete;
    XRecordController &operator=(const XRecordController &) = delete;

    StartResult StartLocalRecord();
    // Stops a running recording; when both streams are complete the slice goes to the muxer.
    // False when the slice could not be completed or handed over (ErrorText says why); its
    // files then stay as they are.
    bool StopLocalRecordConf();
    // Every second while recording: at the slice length the running slice is stopped and
    // handed over, and the next one starts. False when that failed; the recording has then
    // stopped.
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

private:
    bool MuxRecording();

    IRecordHost &m_host;
    Options m_options;
    std::unique_ptr<CRecordManager> m_manager;
    // The last stopped manager is kept until the next stop, so that an audio block the media
    // library was delivering while it was taken off still finds it alive.
    std::unique_ptr<CRecordManager> m_retired;
    QString m_currentFile;
    QString m_lastFile;
    std::uint32_t m_sliceStart = 0;
    QString m_error;
    std::function<std::uint32_t()> m_clock;
    std::function<QDateTime()> m_now;
    std::function<qint64(const QString &)> m_freeBytes;
    MuxLauncher m_launch;
};
