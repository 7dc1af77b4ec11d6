/*
 * Runs one recording, with the screen left to CRecordCapture and the sound passed through a
 * bounded pool of buffers from OnAudioData to the encoding thread. OnAudioData measures the bytes
 * queued against the elapsed time and adds silence or drops blocks to keep pace. StartRecord
 * brings up video, AAC file, pool and thread in that order, and a failure undoes what was already
 * up. StopRecodrd ends the pictures, refuses new sound, lets the thread drain the queue, then pads
 * the sound to the video's length before closing the AAC file.
 */
#include "record/RecordManager.h"

#include "foundation/Log.h"
#include "foundation/XAutoMutex.h"
#include "record/RecordCapture.h"
#include "record/RecordFileNames.h"
#include "record/RecordQuality.h"

#include <QFile>

namespace {

// Bytes of 16-bit mono audio at 16 kHz per millisecond.
constexpr std::uint64_t kBytesPerMs = 32;

} // namespace

CRecordManager::CRecordManager()
    : m_clock(CRecordCapture::SteadyTick)
{
}

CRecordManager::~CRecordManager()
{
    // The encoding thread works on this object's members, so it has to end before they are
    // destroyed.
    if (m_recording)
        StopRecodrd();
}

void CRecordManager::SetLibraryFiles(const QString &codec, const QString &image)
{
    m_codecFile = codec;
    m_imageFile = image;
}

std::uint64_t CRecordManager::AudioBytesQueued() const
{
    // The count changes under m_lock on the thread that delivers the audio. A call here can wait
    // while that thread waits for a free buffer.
    XAutoMutex guard(const_cast<XCriticalSection *>(&m_lock));
    return m_bytesQueued;
}

std::uint32_t CRecordManager::FramesEncoded() const
{
    return m_capture ? m_capture->FramesEncoded() : 0;
}

bool CRecordManager::StartRecord(const QString &mp4Path, std::uint32_t cpuMhz,
                                 std::uint32_t cpuCount)
{
    m_error.clear();
    // m_pool outlives a stop, which is how a second recording is refused. A start that failed at
    // the video or the AAC file has made no pool yet, so it may be tried again.
    if (m_recording || m_pool) {
        m_error = QStringLiteral("a recording manager records only once");
        return false;
    }
    m_mp4Path = mp4Path;
    m_h264Path = RecordFileNames::H264PathFor(mp4Path);
    m_aacPath = RecordFileNames::AacPathFor(mp4Path);

    const RecordQuality quality = ChooseRecordQuality(cpuMhz, cpuCount);
    m_frameRate = quality.frameRate;
    m_capture = std::make_unique<CRecordCapture>(m_screen);
    m_capture->SetLibraryFiles(m_codecFile, m_imageFile);
    if (!m_capture->Start(m_h264Path, quality.bitRate, quality.frameRate, 1920, 1080)) {
        m_error = m_capture->ErrorText();
        m_capture.reset();
        return false;
    }
    if (!m_aac.Init(m_aacPath)) {
        m_error = QStringLiteral("the AAC encoder cannot be opened for %1").arg(m_aacPath);
        // The capture is stopped before the files are removed, because it is the one writing the
        // H.264 file.
        m_capture->Stop();
        m_capture.reset();
        QFile::remove(m_h264Path);
        QFile::remove(m_aacPath);
        return false;
    }

    m_pool = std::make_unique<CXBufPool>(kAudioBuffers, kAudioBufferSize);
    {
        // Blocks that arrive before this point are refused. The start tick, the byte count and
        // m_accepting change together, so the first accepted block is measured from the new start.
        XAutoMutex guard(&m_lock);
        m_startTick = m_clock();
        m_bytesQueued = 0;
        m_lastCheck = 0;
        m_accepting = true;
    }
    {
        std::lock_guard guard(m_stopLock);
        m_stopEvent = false;
    }
    if (!XThread::Start()) {
        m_error = QStringLiteral("cannot start the audio encoding thread");
        // StopRecodrd returns at once unless m_recording is set, so it is set here to have the
        // parts already running taken down.
        m_recording = true;
        StopRecodrd();
        QFile::remove(m_h264Path);
        QFile::remove(m_aacPath);
        return false;
    }
    m_recording = true;
    return true;
}

void CRecordManager::OnAudioData(std::uint32_t, const std::uint8_t *data, std::uint16_t length)
{
    const std::uint32_t elapsed = m_clock() - m_startTick;
    XAutoMutex guard(&m_lock);
    if (!m_pool || !m_accepting)
        return;
    // Only whole 16-bit samples are taken.
    if (data && (length == 0 || length % 2 != 0)) {
        if (!m_warnedBadBlock)
            QV_LOG_WARN("audio block of %u bytes dropped", unsigned(length));
        m_warnedBadBlock = true;
        return;
    }

    // A null data pointer gets this far too: it queues no sound of its own but still lets the
    // silence catch up.
    if (elapsed - m_lastCheck > kCheckIntervalMs) {
        // Example: at 3001 ms 96032 bytes are due. With 64000 queued, 50 blocks of silence bring
        // the count to 96000, and the block in hand follows. When more is queued than due,
        // m_lastCheck stays as it is, so the test is repeated for each block until the clock has
        // caught up.
        const std::uint64_t due = std::uint64_t(elapsed) * kBytesPerMs;
        if (due < m_bytesQueued)
            return;  // ahead of the clock: drop until it has caught up
        while (m_bytesQueued + kBlockBytes <= due) {
            if (!QueueBlock(m_silence.data(), kBlockBytes))
                break;
        }
        m_lastCheck = elapsed;
    }
    if (data)
        QueueBlock(data, length);
}

// The caller holds m_lock, which guards m_bytesQueued. The 200 buffers hold about 4 s of 20-ms
// blocks; when none is free, the delivering thread waits here.
bool CRecordManager::QueueBlock(const std::uint8_t *data, std::uint32_t length)
{
    CXBuf *buffer = m_pool->GetFree(CXBufPool::kInfinite);
    if (!buffer)
        return false;
    if (!buffer->SetData(data, length)) {
        // The unused buffer goes back to the pool, which would otherwise have one fewer for the
        // rest of the recording.
        m_pool->PutFree(buffer);
        return false;
    }
    m_bytesQueued += length;
    m_pool->PutFilled(buffer);
    return true;
}

unsigned CRecordManager::ThreadMain()
{
    QV_LOG_INFO("进入音频编码线程");
    std::uint32_t blocks = 0;
    const auto encode = [&](CXBuf *buffer) {
        m_aac.Encode(buffer->GetData(), buffer->GetLength());
        m_bytesEncoded += buffer->GetLength();
        ++blocks;
        // Returning the buffer is what lets a waiting QueueBlock go on.
        m_pool->PutFree(buffer);
    };
    while (CXBuf *buffer = m_pool->GetFilled(CXBufPool::kInfinite))
        encode(buffer);
    // The pool is stopped; once no producer can add a block, the queue is drained.
    {
        std::unique_lock guard(m_stopLock);
        m_stopChanged.wait(guard, [this] { return m_stopEvent; });
    }
    while (CXBuf *buffer = m_pool->TakeFilled())
        encode(buffer);
    QV_LOG_INFO("CRecordManager::ThreadProc end dwCount1:%u dwTime1:%u", blocks, 0u);
    return 1;
}

void CRecordManager::SignalStop()
{
    {
        std::lock_guard guard(m_stopLock);
        m_stopEvent = true;
    }
    m_stopChanged.notify_all();
}

void CRecordManager::StopGrab()
{
    if (m_capture)
        m_capture->StopGrab();
}

bool CRecordManager::StopRecodrd()
{
    if (!m_recording)
        return false;
    // Cleared first, so that a second call, or the destructor after a stop, does nothing.
    m_recording = false;
    bool complete = true;
    // The pictures end here, not after the sound's queue is drained.
    StopGrab();
    QV_LOG_DEBUG("CRecordManager::StopRecodrd 11");
    if (m_pool) {
        // The order matters: the stopped pool ends the thread's first loop, and the thread then
        // waits for m_stopEvent. That is signalled after m_accepting is false, so no block can be
        // queued behind the final drain.
        m_pool->Stop();
        {
            // Waits for a block being handed over right now; later ones are refused.
            XAutoMutex guard(&m_lock);
            m_accepting = false;
        }
        SignalStop();
        XThread::Stop();
    }
    QV_LOG_DEBUG("CRecordManager::StopRecodrd 22");
    if (m_capture && !m_capture->Stop()) {
        m_error = QStringLiteral("the video stream %1 is incomplete").arg(m_h264Path);
        complete = false;
    }
    QV_LOG_DEBUG("CRecordManager::StopRecodrd 33");
    // The counts are copied before the capture is released, since the slice finisher reads them
    // after the stop.
    m_videoFrames = m_capture ? m_capture->FramesEncoded() : 0;
    m_videoPictures = m_capture ? m_capture->FramesGrabbed() : 0;
    if (m_pool && m_frameRate > 0) {
        // Sound that had not come when it stopped (the last blocks on a loaded machine, or a
        // room that sent none) is silence: the sound lasts as long as the pictures.
        const std::uint64_t due = std::uint64_t(m_videoFrames) * 1000 / m_frameRate * kBytesPerMs;
        while (m_bytesEncoded + kBlockBytes <= due) {
            m_aac.Encode(m_silence.data(), kBlockBytes);
            m_bytesEncoded += kBlockBytes;
        }
    }
    if (!m_aac.Close()) {
        m_error = QStringLiteral("the audio stream %1 is incomplete").arg(m_aacPath);
        complete = false;
    }
    QV_LOG_DEBUG("CRecordManager::StopRecodrd 44");
    m_capture.reset();
    QV_LOG_DEBUG("CRecordManager::StopRecodrd 55");
    return complete;
}
