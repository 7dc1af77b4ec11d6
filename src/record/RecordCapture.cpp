/*
 * Records one screen into a raw H.264 file with two threads joined by a pool of buffers. Start
 * prepares the converter, encoder, file and pool before either thread runs. The grab thread stamps
 * each picture with the number of the frame it is for; the encode thread converts it, fills gaps
 * by repeating the picture before it, and appends the output. Stopping has a fixed order: the end
 * frame is settled and the pool stopped, the grab thread ends, then the encode thread drains the
 * queue, repeats the last picture up to the end frame and flushes the encoder. The stop flags and
 * the end frame are shared under m_stateLock.
 */
#include "record/RecordCapture.h"

#include "foundation/Log.h"
#include "platform/SharedMemory.h"
#include "platform/X11ScreenGrab.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

// This also limits the pictures under way: when all the buffers are queued or being encoded, the
// grab thread waits for one to come back.
constexpr std::uint32_t kFrameBuffers = 5;
constexpr int kEarlyGrabMs = 15;

} // namespace

std::uint32_t CRecordCapture::SteadyTick()
{
    using namespace std::chrono;
    // The count is cut to 32 bits and wraps after about 49.7 days. Elapsed subtracts in unsigned
    // arithmetic, so a wrap does no harm: a start at 4294967290 and a reading of 4 give 10 ms.
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch())
                             .count());
}

CRecordCapture::CRecordCapture(QScreen *screen)
    : m_screen(screen ? screen : QGuiApplication::primaryScreen())
    , m_clock(SteadyTick)
{
}

CRecordCapture::~CRecordCapture()
{
    // The threads run this class's own methods on its members, so they have to end before the
    // members go; the codec objects follow because the encode thread uses them.
    if (XThread::IsHeld() || CThread2::IsHeld())
        Stop();
    ReleaseCodec();
}

void CRecordCapture::SetLibraryFiles(const QString &codec, const QString &image)
{
    m_codecFile = codec;
    m_imageFile = image;
}

CaptureGeometry CRecordCapture::ComputeGeometry(const QSize &screen, const QSize &requested)
{
    // A 1366x768 screen gives a capture of 1360x768 at offset (3, 0). Asked for 1280x720, the
    // target is 1280x720; asked for 1920x1080, it is 1360x768. Only the width decides between the
    // two.
    CaptureGeometry geometry;
    const int width = screen.width() - screen.width() % 8;
    const int height = screen.height() - screen.height() % 8;
    geometry.capture = QSize(width, height);
    geometry.offset = QPoint((screen.width() % 8) / 2, (screen.height() % 8) / 2);
    geometry.target = width < requested.width() ? geometry.capture : requested;
    return geometry;
}

bool CRecordCapture::Fail(const QString &text)
{
    m_error = text;
    QV_LOG_WARN("screen recording cannot start: %s", qUtf8Printable(text));
    ReleaseCodec();
    // The pool goes before the segments, since its buffers may point into their memory.
    m_pool.reset();
    m_segments.clear();
    // When the failure came before the file was opened, whatever lies at the path is left alone.
    if (m_file.isOpen()) {
        m_file.close();
        m_file.remove();
    }
    return false;
}

bool CRecordCapture::Start(const QString &h264Path, std::uint32_t bitRate,
                           std::uint16_t frameRate, std::uint16_t width, std::uint16_t height)
{
    QV_LOG_INFO("void CScreenCapture::Start(bits=%u frame=%u nWidth=%u,nHeight=%u) begin",
                bitRate, unsigned(frameRate), unsigned(width), unsigned(height));
    m_error.clear();
    if (XThread::IsHeld() || CThread2::IsHeld())
        return Fail(QStringLiteral("the screen recorder is already running"));
    // I420 keeps one chroma sample for each 2x2 block of pixels, so both sides must be even. A
    // target taken from the capture size is even anyway, being a multiple of 8.
    if (frameRate == 0 || bitRate == 0 || width < 16 || height < 16 || width % 2 || height % 2)
        return Fail(QStringLiteral("unsupported video settings"));
    // m_screen is a QPointer, so it is also null when the screen has been removed since
    // construction.
    if (!m_screen)
        return Fail(QStringLiteral("there is no screen to record"));

    m_bitRate = bitRate;
    m_frameRate = frameRate;
    // Qt gives the geometry in device-independent pixels, while the grab counts physical ones:
    // 1280x720 at a ratio of 1.5 is 1920x1080.
    const qreal ratio = m_screen->devicePixelRatio();
    const QSize screenSize = m_screen->geometry().size() * ratio;
    m_screenOrigin = m_screen->geometry().topLeft();
    m_geometry = ComputeGeometry(screenSize, QSize(width, height));
    const QSize capture = m_geometry.capture;
    if (capture.width() < 16 || capture.height() < 16)
        return Fail(QStringLiteral("the screen is too small to record"));

    // Codec objects left from an earlier start are destroyed before Load binds the function
    // pointers again.
    ReleaseCodec();
    if (!m_libraries.Load(m_codecFile, m_imageFile))
        return Fail(m_libraries.ErrorText());

    // Pictures arrive as 32-bit rows, top row first.
    BITMAPINFOHEADER source{};
    source.biSize = sizeof(BITMAPINFOHEADER);
    source.biWidth = capture.width();
    // A negative height is this header's way of saying that the rows run from top to bottom.
    source.biHeight = -capture.height();
    source.biPlanes = 1;
    source.biBitCount = 32;
    source.biCompression = BI_RGB;
    // Four bytes a pixel, 8,294,400 bytes for 1920x1080. MakePool later uses the same figure as
    // the size of each buffer.
    source.biSizeImage = std::uint32_t(capture.width()) * capture.height() * 4;

    const QSize target = m_geometry.target;
    m_converter = m_libraries.CreateImageConverter();
    if (!m_converter)
        return Fail(QStringLiteral("the image converter cannot be created"));
    if (m_converter->Init(source, target.width(), target.height(), 0) != 1)
        return Fail(QStringLiteral("the image converter does not take the screen's format"));

    BITMAPINFOHEADER input{};
    input.biSize = sizeof(BITMAPINFOHEADER);
    input.biWidth = target.width();
    input.biHeight = target.height();
    input.biPlanes = 1;
    input.biBitCount = 12;
    input.biCompression = FOURCC_I420;
    // Twelve bits a pixel: a full-size luma plane and two quarter-size chroma planes, so 1280x720
    // takes 1,382,400 bytes.
    input.biSizeImage = std::uint32_t(target.width()) * target.height() * 12 / 8;
    m_i420Size = input.biSizeImage;

    const ST_ENCODER_PARAMS params{0, frameRate, 60, 98, 80, std::int32_t(bitRate), 7};
    m_encoder = m_libraries.CreateEncoder(ZNCODEC_H264_HD, &input, &params, 1);
    if (!m_encoder) {
        QV_LOG_WARN("CRecordCapture::InitEncoder HD Encode faild,VIDEO_CODE_H264NEW code start");
        // The second codec is tried only when the first gives no encoder, with the same picture
        // format and parameters.
        m_encoder = m_libraries.CreateEncoder(ZNCODEC_H264, &input, &params, 1);
    }
    if (!m_encoder)
        return Fail(QStringLiteral("the H.264 encoder cannot be created"));
    // Room for the largest frame an encoder may give: more than a raw picture.
    m_encoded.assign(std::size_t(m_i420Size) * 2, 0);

    m_file.setFileName(h264Path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(QStringLiteral("cannot create %1: %2").arg(h264Path, m_file.errorString()));

    m_x11.reset();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_x11 = std::make_unique<CX11ScreenGrab>();
        if (!m_x11->IsOpen())
            m_x11.reset();
    }
    // MakePool asks m_x11 whether shared memory can be used, so the grabber has to be settled
    // first.
    MakePool(source.biSizeImage);
    QV_LOG_INFO("screen recording reads X11 %s",
                !m_x11                      ? "through Qt"
                : !m_segments.empty()       ? "through shared memory into its picture buffers"
                : m_x11->UsesSharedMemory() ? "through shared memory"
                                            : "by request");
    {
        std::lock_guard guard(m_stateLock);
        m_stopping = false;
        m_grabFinished = false;
        m_endFrames = 0;
    }
    m_lastPicture = nullptr;
    m_framesGrabbed = 0;
    m_framesEncoded = 0;
    m_writeFailed = false;
    m_encodeFailed = false;
    // The clock starts after the slow preparation, so loading libraries and creating the file do
    // not count as recorded time.
    m_startTick = m_clock();
    if (!CThread2::Start())
        return Fail(QStringLiteral("cannot start the encode thread"));
    if (!XThread::Start()) {
        Stop();
        return Fail(QStringLiteral("cannot start the grab thread"));
    }
    return true;
}

void CRecordCapture::StopGrab()
{
    {
        // Only the first call settles the end; a later one returns at once and cannot move it. The
        // flag and the end frame change under one lock, so a thread that sees m_stopping also
        // reads the end that belongs to it.
        std::lock_guard guard(m_stateLock);
        if (m_stopping)
            return;
        m_stopping = true;
        m_endFrames = FramesDueAt(Elapsed());
    }
    // This wakes a grab thread waiting for its next frame. Stopping the pool then releases a
    // thread that waits there for a buffer, which gets null and leaves its loop.
    m_stateChanged.notify_all();
    if (m_pool)
        m_pool->Stop();
}

// At 25 frames a second, 984 ms gives 999 * 25 / 1000 + 1 = 25 frames, and 1000 ms gives 26,
// numbers 0 to 25. The added one counts frame 0, and the 64-bit product cannot overflow on a long
// recording.
std::uint64_t CRecordCapture::FramesDueAt(std::uint32_t elapsed) const
{
    // Frame n is due n * 1000 / rate ms after the start and taken up to 15 ms early.
    return (std::uint64_t(elapsed) + kEarlyGrabMs) * m_frameRate / 1000 + 1;
}

bool CRecordCapture::Stop()
{
    QV_LOG_DEBUG("CRecordCapture Stop start");
    StopGrab();
    QV_LOG_DEBUG("CRecordCapture Stop 1");
    // The grab thread must be gone before m_x11 is freed, as it reads the screen through it.
    XThread::Stop();
    m_x11.reset();
    {
        // Also when the grab thread never ran.
        std::lock_guard guard(m_stateLock);
        m_grabFinished = true;
    }
    m_stateChanged.notify_all();
    QV_LOG_DEBUG("CRecordCapture Stop 2");
    CThread2::Stop();
    QV_LOG_DEBUG("CRecordCapture Stop 3");
    // Both flags are written by the encode thread without a lock, so they are read only after that
    // thread has ended.
    bool complete = !m_writeFailed && !m_encodeFailed;
    if (m_file.isOpen()) {
        // QFile buffers its writes, so a full disk may show up only at this flush.
        if (!m_file.flush()) {
            QV_LOG_WARN("cannot write %s: %s", qUtf8Printable(m_file.fileName()),
                        qUtf8Printable(m_file.errorString()));
            complete = false;
        }
        m_file.close();
    }
    QV_LOG_INFO("screen recording ended: %u pictures grabbed, %u frames encoded",
                m_framesGrabbed.load(), m_framesEncoded.load());
    return complete;
}

bool CRecordCapture::WaitForStop(int milliseconds)
{
    // True means the recording is stopping, false that the time ran out; 0 ms just asks. The
    // condition is tested before waiting, so a stop that came earlier is not missed.
    std::unique_lock guard(m_stateLock);
    return m_stateChanged.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                   [this] { return m_stopping; });
}

unsigned CRecordCapture::ThreadMain()
{
    QV_LOG_INFO("进入获取屏幕图像线程");
    std::uint64_t next = 0;  // the frame the next picture is for
    for (;;) {
        {
            std::lock_guard guard(m_stateLock);
            if (m_stopping)
                break;
        }
        // Frame n is due n * 1000 / rate ms after the start; it is grabbed up to 15 ms early.
        const std::uint64_t due = next * 1000 / m_frameRate;
        const std::uint64_t now = Elapsed();
        // At 25 frames a second frame 1 is due at 40 ms; at 5 ms the thread waits 20 ms and grabs
        // at 25. A late thread does not wait at all.
        if (now + kEarlyGrabMs < due && WaitForStop(int(due - now - kEarlyGrabMs)))
            break;
        CXBuf *buffer = m_pool->GetFree(CXBufPool::kInfinite);
        if (!buffer)
            break;
        if (!GrabInto(*buffer)) {
            // The buffer goes back and next stays as it was, so the same frame is tried again
            // after another look at the stop flag.
            m_pool->PutFree(buffer);
            continue;
        }
        // The picture is the frame of the moment it was taken; the frames whose moment passed
        // while it was awaited show the picture before it.
        const std::uint64_t frame = std::max(next, FramesDueAt(Elapsed()) - 1);
        {
            std::lock_guard guard(m_stateLock);
            // A picture finished after the stop still counts if its frame lies before the end.
            // With an end of 26, frame 25 is queued and frame 26 is dropped.
            if (m_stopping && frame >= m_endFrames) {
                m_pool->PutFree(buffer);
                break;
            }
        }
        buffer->SetPosition(frame);
        next = frame + 1;
        ++m_framesGrabbed;
        m_pool->PutFilled(buffer);
    }
    {
        // Every way out of the loop leads here, because the encode thread does not begin its final
        // drain until this flag is set.
        std::lock_guard guard(m_stateLock);
        m_grabFinished = true;
    }
    m_stateChanged.notify_all();
    QV_LOG_INFO("离开获取屏幕图像线程");
    return 0;
}

void CRecordCapture::MakePool(std::uint32_t bufferSize)
{
    m_pool.reset();
    m_segments.clear();
    // Where the X server can write into them, the pictures are grabbed straight into the
    // buffers that the encode thread converts them from.
    if (m_x11 && m_x11->UsesSharedMemory()) {
        std::vector<std::unique_ptr<CXBuf>> buffers;
        for (std::uint32_t i = 0; i < kFrameBuffers; ++i) {
            auto segment = std::make_unique<CSharedMemory>(bufferSize);
            if (!segment->IsValid())
                break;
            buffers.push_back(std::make_unique<CXBuf>(segment->Data(), bufferSize));
            m_segments.push_back(std::move(segment));
        }
        // Either all the buffers lie in shared memory or none do. If one segment cannot be made,
        // those already made are dropped and the pool allocates ordinary memory.
        if (buffers.size() == kFrameBuffers) {
            m_pool = std::make_unique<CXBufPool>(std::move(buffers));
            return;
        }
        m_segments.clear();
    }
    m_pool = std::make_unique<CXBufPool>(kFrameBuffers, bufferSize);
}

const CSharedMemory *CRecordCapture::SegmentOf(const CXBuf &buffer) const
{
    // A buffer is matched to its segment by address. Null means ordinary memory, and GrabInto then
    // copies the pixels.
    for (const std::unique_ptr<CSharedMemory> &segment : m_segments) {
        if (segment->Data() == buffer.GetData())
            return segment.get();
    }
    return nullptr;
}

bool CRecordCapture::GrabInto(CXBuf &buffer)
{
    const QSize capture = m_geometry.capture;
    const int rowBytes = capture.width() * 4;
    const std::uint32_t length = std::uint32_t(rowBytes) * std::uint32_t(capture.height());
    if (buffer.GetCapacity() < length)
        return false;
    std::uint8_t *out = buffer.GetData();
    QPoint pointer;
    bool grabbed = false;
    // The X server writes straight into the buffer's segment where there is one; otherwise its
    // pixels are copied in. If X11 gives no picture, the Qt path below is tried for this one.
    if (m_x11) {
        const QRect area(m_screenOrigin + m_geometry.offset, capture);
        if (const CSharedMemory *segment = SegmentOf(buffer)) {
            grabbed = m_x11->GrabInto(area, *segment);
        } else if (const std::uint8_t *pixels = m_x11->Grab(area)) {
            std::memcpy(out, pixels, length);
            grabbed = true;
        }
        if (grabbed)
            pointer = m_x11->Pointer();
    }
    if (!grabbed) {
        QImage image;
        if (!GrabScreen(image, pointer))
            return false;
        // Rows are copied one by one because the image has its own line length in memory, while
        // the buffer's rows follow each other without gaps.
        for (int y = 0; y < capture.height(); ++y)
            std::memcpy(out + std::size_t(y) * rowBytes, image.constScanLine(y), rowBytes);
    }
    buffer.SetLength(length);
    // The cursor is drawn into the buffer itself.
    QImage picture(out, capture.width(), capture.height(), rowBytes, QImage::Format_RGB32);
    DrawCursor(picture, pointer);
    return true;
}

bool CRecordCapture::GrabScreen(QImage &image, QPoint &pointer)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !m_screen)
        return false;
    const QSize capture = m_geometry.capture;
    const QPoint offset = m_geometry.offset;
    // What the application's thread hands back; it may answer after this capture has gone.
    struct Request
    {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        QImage image;
        QPoint pointer;
    };
    const auto request = std::make_shared<Request>();
    const auto grab = [request, screen = m_screen, capture, offset] {
        QImage picture;
        if (screen) {
            picture = screen->grabWindow(0, offset.x(), offset.y(), capture.width(),
                                         capture.height())
                          .toImage();
        }
        const QPoint at = QCursor::pos();
        {
            std::lock_guard lock(request->mutex);
            request->image = std::move(picture);
            request->pointer = at;
            request->done = true;
        }
        request->answered.notify_all();
    };
    // On the application's own thread a queued call could not run while this method waits for it,
    // so the grab is made directly.
    if (QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, grab, Qt::QueuedConnection);
    else
        grab();
    {
        std::unique_lock lock(request->mutex);
        // A look at the stop every 20 ms: a stopping recording does not wait for the answer.
        while (!request->answered.wait_for(lock, std::chrono::milliseconds(20),
                                           [&] { return request->done; })) {
            // The request's lock is released before WaitForStop takes m_stateLock, so the two are
            // not held together. An answer may arrive in that gap, which is why done is looked at
            // again before giving up.
            lock.unlock();
            const bool stopping = WaitForStop(0);
            lock.lock();
            if (stopping && !request->done)
                return false;
        }
        image = std::move(request->image);
        pointer = request->pointer;
    }
    if (image.isNull())
        image = QImage(capture, QImage::Format_RGB32);
    // These three formats share a layout of four bytes a pixel, so their rows can be copied as
    // they are; others are converted first.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32
        && image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    // A screen that changed its size meanwhile still fills exactly one buffer.
    if (image.size() != capture)
        image = image.copy(QRect(QPoint(0, 0), capture));
    return true;
}

void CRecordCapture::DrawCursor(QImage &image, QPoint pointer) const
{
    // From desktop to picture coordinates: with the screen at (1920, 0) and an offset of (3, 0), a
    // pointer at (2000, 50) lands on (77, 50).
    const QPoint position = pointer - m_screenOrigin - m_geometry.offset;
    // The arrow reaches 11 pixels right and 19 down from its tip, so a tip up to 20 pixels beyond
    // the left or top edge may still show a part of it.
    if (!image.rect().adjusted(-20, -20, 0, 0).contains(position))
        return;
    // An arrow whose tip is the hot spot.
    static const QPolygon arrow({QPoint(0, 0), QPoint(0, 16), QPoint(4, 12), QPoint(7, 19),
                                 QPoint(9, 18), QPoint(6, 11), QPoint(11, 11)});
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow.translated(position));
}

unsigned CRecordCapture::Thread2Main()
{
    QV_LOG_INFO("编码线程 start");
    while (CXBuf *buffer = m_pool->GetFilled(CXBufPool::kInfinite)) {
        EncodeBuffer(*buffer);
        m_pool->PutFree(buffer);
    }
    // Stopped: the pictures the grab thread queued before it ended are encoded too.
    {
        // Until the grab thread has ended it may still queue the picture it was taking, and a
        // drain begun earlier could miss it.
        std::unique_lock guard(m_stateLock);
        m_stateChanged.wait(guard, [this] { return m_grabFinished; });
    }
    while (CXBuf *buffer = m_pool->TakeFilled()) {
        EncodeBuffer(*buffer);
        m_pool->PutFree(buffer);
    }
    // The last picture lasts to the stop.
    std::uint64_t endFrames = 0;
    {
        std::lock_guard guard(m_stateLock);
        endFrames = m_endFrames;
    }
    // The repeats come before the flush, which asks the encoder for what it still holds and sends
    // no more pictures.
    RepeatLastPicture(endFrames);
    FlushEncoder();
    QV_LOG_INFO("编码线程 end");
    return 1;
}

void CRecordCapture::EncodeBuffer(const CXBuf &buffer)
{
    const std::uint64_t frame = buffer.GetPosition();
    // This must come before Convert, which overwrites the memory m_lastPicture points to. With 3
    // frames encoded and a picture for frame 5, frames 3 and 4 are filled here from the old
    // picture.
    RepeatLastPicture(frame);
    const std::uint8_t *picture = m_converter->Convert(buffer.GetData(), buffer.GetLength());
    if (!picture) {
        // The converter may have spoilt the picture before: the frames up to the next picture
        // show that one.
        m_lastPicture = nullptr;
        QV_LOG_WARN("a screen picture could not be converted");
        return;
    }
    m_lastPicture = picture;
    // A picture with none before it (the first) also stands for the frames before it.
    while (m_framesEncoded <= frame) {
        if (!EncodePicture(picture))
            return;
    }
}

void CRecordCapture::RepeatLastPicture(std::uint64_t frames)
{
    while (m_lastPicture && m_framesEncoded < frames) {
        if (!EncodePicture(m_lastPicture))
            return;
    }
}

bool CRecordCapture::EncodePicture(const std::uint8_t *picture)
{
    ST_ENCODE_FRAME frame{picture, m_i420Size, m_encoded.data(), 0,
                          std::uint32_t(m_encoded.size())};
    // A refused picture is not counted, so its place is filled by whatever is encoded next. The
    // flag makes Stop return false and keeps the warning to one.
    if (!m_libraries.Encode(m_encoder, &frame)) {
        if (!m_encodeFailed)
            QV_LOG_WARN("the H.264 encoder refused a picture");
        m_encodeFailed = true;
        return false;
    }
    // The frame counts even when the encoder returns no bytes yet; FlushEncoder collects what it
    // held back.
    ++m_framesEncoded;
    WriteOutput(frame.nOutputLength);
    return true;
}

void CRecordCapture::FlushEncoder()
{
    // A null picture asks for one held frame at a time, until an empty answer. The limit of 1000
    // rounds ends the loop even if that answer never comes.
    for (int round = 0; round < 1000; ++round) {
        ST_ENCODE_FRAME frame{nullptr, 0, m_encoded.data(), 0, std::uint32_t(m_encoded.size())};
        if (!m_libraries.Encode(m_encoder, &frame)) {
            m_encodeFailed = true;
            return;
        }
        if (frame.nOutputLength == 0)
            return;
        WriteOutput(frame.nOutputLength);
    }
}

void CRecordCapture::WriteOutput(std::uint32_t length)
{
    if (length == 0 || !m_file.isOpen())
        return;
    // A short write counts as a failure too. Later frames are still tried, but only the first
    // failure is logged.
    if (m_file.write(reinterpret_cast<const char *>(m_encoded.data()), length) != qint64(length)) {
        if (!m_writeFailed)
            QV_LOG_WARN("cannot write %s: %s", qUtf8Printable(m_file.fileName()),
                        qUtf8Printable(m_file.errorString()));
        m_writeFailed = true;
    }
}

void CRecordCapture::ReleaseCodec()
{
    // The function pointer is null until the library has been loaded. Both handles are cleared
    // afterwards, so a second call does nothing.
    if (m_encoder && m_libraries.DestroyEncoder)
        m_libraries.DestroyEncoder(&m_encoder);
    m_encoder = nullptr;
    if (m_converter)
        m_converter->Release();
    m_converter = nullptr;
}
