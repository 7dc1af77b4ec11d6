#pragma once

#include "foundation/XThread.h"
#include "record/RecordCodecLibraries.h"
#include "record/Thread2.h"
#include "record/XBufPool.h"

#include <QFile>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CSharedMemory;
class CX11ScreenGrab;
class QImage;
class QScreen;

// Where the picture is taken from and what size the encoder gets.
struct CaptureGeometry
{
    QSize capture;  // the screen's size, each side rounded down to a multiple of 8
    QPoint offset;  // half of what the rounding cut off, so the area is centred
    QSize target;   // the requested size, or the capture size when the screen is narrower
};

// The video half of a local recording: grabs the screen with the mouse cursor drawn in at a fixed
// frame rate on one thread (on X11 through the server's shared memory straight into the pool's
// buffers, elsewhere through Qt), converts each picture to I420 and encodes it to H.264 on another,
// and appends the encoded frames to an ".h264" elementary stream. The two threads pass pictures
// through a pool of five buffers sized from the screen. One object serves one recording.
//
// The stream holds one frame per 1000 / frame-rate ms of the recording, from its start to its
// stop, as the sound does: a frame whose moment passed before its picture could be taken (a
// busy machine answers late, or the encoder holds every buffer) shows the picture before it,
// the first picture also stands for the frames before it, and the last one lasts to the stop.
class CRecordCapture : public XThread, public CThread2
{
public:
    // Milliseconds from any fixed origin; wraps like a 32-bit tick count.
    using Clock = std::function<std::uint32_t()>;
    // The steady clock in that form: the recording's clock unless a test sets another.
    static std::uint32_t SteadyTick();

    // Captures the given screen, the primary one when null.
    explicit CRecordCapture(QScreen *screen = nullptr);
    ~CRecordCapture() override;

    // Prepares conversion and encoding, creates the file and starts both threads. False, with
    // ErrorText, when any of that fails; nothing runs then and no file is left behind.
    virtual bool Start(const QString &h264Path, std::uint32_t bitRate, std::uint16_t frameRate,
                       std::uint16_t width, std::uint16_t height);
    // Ends both threads after every grabbed picture is encoded and the encoder has given up the
    // frames it held, then closes the file. True when the whole stream reached the file.
    virtual bool Stop();
    // Ends the recording's pictures now without waiting: no picture is taken after it, and the
    // stream lasts to this moment. Stop does it first when it was not done before.
    void StopGrab();

    QString ErrorText() const { return m_error; }
    const CaptureGeometry &Geometry() const { return m_geometry; }
    // Pictures taken of the screen, and frames in the stream (each picture once or more).
    std::uint32_t FramesGrabbed() const { return m_framesGrabbed; }
    std::uint32_t FramesEncoded() const { return m_framesEncoded; }

    static CaptureGeometry ComputeGeometry(const QSize &screen, const QSize &requested);
    // Library files to load instead of the ones beside the executable (tests).
    void SetLibraryFiles(const QString &codec, const QString &image);
    // For tests: the clock the pictures are timed by; set before Start.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

protected:
    unsigned ThreadMain() override;   // the grab thread
    unsigned Thread2Main() override;  // the encode thread

private:
    bool Fail(const QString &text);
    void MakePool(std::uint32_t bufferSize);
    const CSharedMemory *SegmentOf(const CXBuf &buffer) const;
    bool GrabInto(CXBuf &buffer);
    // Through Qt, on the application's thread (screens and pixmaps belong to it): the grab
    // thread asks and waits, until the picture comes or the recording stops.
    bool GrabScreen(QImage &image, QPoint &pointer);
    void DrawCursor(QImage &image, QPoint pointer) const;
    // The frames a recording holds that ends elapsed ms after its start.
    std::uint64_t FramesDueAt(std::uint32_t elapsed) const;
    void EncodeBuffer(const CXBuf &buffer);
    // Repeats the picture encoded last until the stream holds the given number of frames.
    void RepeatLastPicture(std::uint64_t frames);
    bool EncodePicture(const std::uint8_t *picture);
    void FlushEncoder();
    void WriteOutput(std::uint32_t length);
    bool WaitForStop(int milliseconds);
    void ReleaseCodec();

    std::uint32_t Elapsed() const { return m_clock() - m_startTick; }

    QPointer<QScreen> m_screen;
    Clock m_clock;
    std::uint32_t m_startTick = 0;
    QPoint m_screenOrigin;
    CaptureGeometry m_geometry;
    std::uint32_t m_bitRate = 0;
    std::uint16_t m_frameRate = 0;
    QString m_codecFile;
    QString m_imageFile;

    CRecordCodecLibraries m_libraries;
    ZNCodecHandle m_encoder = nullptr;
    ISuperImageConvert *m_converter = nullptr;
    std::uint32_t m_i420Size = 0;
    // The converted picture that the encode thread encoded last (the converter's, valid until
    // its next conversion); null before the first.
    const std::uint8_t *m_lastPicture = nullptr;
    std::vector<std::uint8_t> m_encoded;
    QFile m_file;
    // The pool's memory where the X server writes the pictures into it itself; empty otherwise.
    std::vector<std::unique_ptr<CSharedMemory>> m_segments;
    std::unique_ptr<CXBufPool> m_pool;
    std::unique_ptr<CX11ScreenGrab> m_x11;  // null where the screen is read through Qt

    std::mutex m_stateLock;
    std::condition_variable m_stateChanged;
    bool m_stopping = false;
    bool m_grabFinished = false;
    std::uint64_t m_endFrames = 0;  // the frames the stream holds at the stop

    std::atomic<std::uint32_t> m_framesGrabbed = 0;
    std::atomic<std::uint32_t> m_framesEncoded = 0;
    bool m_writeFailed = false;
    bool m_encodeFailed = false;
    QString m_error;
};
