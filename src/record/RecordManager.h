#pragma once

#include "foundation/XCriticalSection.h"
#include "foundation/XThread.h"
#include "interfaces/RecordHandler.h"
#include "record/AacEncode.h"
#include "record/XBufPool.h"

#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CRecordCapture;
class QScreen;

// Records the conference on this machine: the screen as an H.264 elementary stream (through
// CRecordCapture) and the conference audio, handed in by the media library, as an ADTS AAC
// stream, both beside the MP4 file that the muxer makes of them afterwards. One manager serves
// one recording: StartRecord, then StopRecodrd, then it is deleted.
//
// Audio timing: the AAC file holds one 20-ms block per 20 ms of wall-clock time since the
// start. Pauses in delivery longer than 3 s are filled with silence; a surplus is dropped.
class CRecordManager : public IRecordHandler, public XThread
{
public:
    // Milliseconds from any fixed origin; wraps like a 32-bit tick count.
    using Clock = std::function<std::uint32_t()>;

    static constexpr std::uint32_t kAudioBuffers = 200;
    static constexpr std::uint32_t kAudioBufferSize = 641;
    static constexpr std::uint32_t kBlockBytes = 640;  // 20 ms at 16 kHz, 16-bit mono
    static constexpr std::uint32_t kCheckIntervalMs = 3000;

    CRecordManager();
    ~CRecordManager() override;

    // Starts the screen recorder and the audio path for the MP4 file mp4Path; the quality comes
    // from the processor (cpuMhz 0 when unknown). False, with ErrorText, when a part cannot
    // start; nothing runs then and no file of this recording is left.
    bool StartRecord(const QString &mp4Path, std::uint32_t cpuMhz, std::uint32_t cpuCount);
    // Ends the threads after every queued block and picture is encoded, flushes both encoders
    // and closes both files. True when both streams are complete; the slice may then be muxed.
    bool StopRecodrd();
    // Ends the screen's pictures now, where the recording was stopped, without waiting;
    // StopRecodrd, which may come later and on another thread, does it first otherwise.
    void StopGrab();

    void OnAudioData(std::uint32_t source, const std::uint8_t *data,
                     std::uint16_t length) override;
    void OnExtraData(std::uint32_t, const std::uint8_t *, std::uint16_t) override {}

    bool IsRecording() const { return m_recording; }
    QString ErrorText() const { return m_error; }
    QString Mp4Path() const { return m_mp4Path; }
    QString H264Path() const { return m_h264Path; }
    QString AacPath() const { return m_aacPath; }
    std::uint16_t FrameRate() const { return m_frameRate; }
    // Bytes of audio (real and silent) queued and encoded since the start.
    std::uint64_t AudioBytesQueued() const;
    std::uint64_t AudioBytesEncoded() const { return m_bytesEncoded; }
    // Frames in the video stream of the last recording stopped, and the pictures of the screen
    // they show (a frame whose picture came late repeats the one before).
    std::uint32_t VideoFrames() const { return m_videoFrames; }
    std::uint32_t VideoPictures() const { return m_videoPictures; }
    // Frames of the running recording's video encoded so far.
    std::uint32_t FramesEncoded() const;

    // For tests: the clock, the screen and the library files of the screen recorder.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetScreen(QScreen *screen) { m_screen = screen; }
    void SetLibraryFiles(const QString &codec, const QString &image);

protected:
    unsigned ThreadMain() override;  // the audio encoding thread

private:
    bool QueueBlock(const std::uint8_t *data, std::uint32_t length);
    void SignalStop();

    XCriticalSection m_lock;  // the audio bookkeeping and the hand-over of blocks to the pool
    std::array<std::uint8_t, kBlockBytes> m_silence{};
    CAacEncode m_aac;
    std::unique_ptr<CXBufPool> m_pool;
    std::uint32_t m_startTick = 0;
    std::uint64_t m_bytesQueued = 0;
    std::uint32_t m_lastCheck = 0;
    bool m_accepting = false;
    bool m_warnedBadBlock = false;

    std::mutex m_stopLock;
    std::condition_variable m_stopChanged;
    bool m_stopEvent = false;

    std::atomic<std::uint64_t> m_bytesEncoded = 0;
    std::unique_ptr<CRecordCapture> m_capture;
    QScreen *m_screen = nullptr;
    QString m_codecFile;
    QString m_imageFile;
    Clock m_clock;
    QString m_mp4Path;
    QString m_h264Path;
    QString m_aacPath;
    std::uint16_t m_frameRate = 0;
    std::uint32_t m_videoFrames = 0;
    std::uint32_t m_videoPictures = 0;
    bool m_recording = false;
    QString m_error;
};
