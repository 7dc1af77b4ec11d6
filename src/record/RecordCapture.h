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
class CRecordCapture : public XThread, public CThread2
{
public:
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

    QString ErrorText() const { return m_error; }
    const CaptureGeometry &Geometry() const { return m_geometry; }
    std::uint32_t FramesGrabbed() const { return m_framesGrabbed; }
    std::uint32_t FramesEncoded() const { return m_framesEncoded; }

    static CaptureGeometry ComputeGeometry(const QSize &screen, const QSize &requested);
    // Library files to load instead of the ones beside the executable (tests).
    void SetLibraryFiles(const QString &codec, const QString &image);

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
    void EncodeBuffer(const CXBuf &buffer);
    void FlushEncoder();
    void WriteOutput(std::uint32_t length);
    bool WaitForStop(int milliseconds);
    void ReleaseCodec();

    QPointer<QScreen> m_screen;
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

    std::atomic<std::uint32_t> m_framesGrabbed = 0;
    std::atomic<std::uint32_t> m_framesEncoded = 0;
    bool m_writeFailed = false;
    bool m_encodeFailed = false;
    QString m_error;
};
