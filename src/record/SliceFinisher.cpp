/*
 * Takes stopped recorders from a queue and finishes them one at a time on a single thread, which
 * gives results in the order of the slices. Finish adds a job, Run takes it and calls FinishOne
 * without holding the lock, then stores the result and calls m_resultsReady, after which
 * TakeResults can collect it. m_lock guards the queue, the results and both flags, and m_changed
 * serves both the worker and those waiting for it to be idle.
 */
#include "record/SliceFinisher.h"

#include "foundation/Log.h"
#include "record/RecordController.h"
#include "record/RecordManager.h"

#include <QFile>

XSliceFinisher::XSliceFinisher(std::function<void()> resultsReady)
    : m_resultsReady(std::move(resultsReady))
{
    // Started in the constructor's body, when the lock, the queue and the flags that Run uses are
    // all constructed.
    m_thread = std::thread([this] { Run(); });
}

XSliceFinisher::~XSliceFinisher()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Set under the lock, so that Run cannot miss it between testing its condition and going
        // to sleep.
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void XSliceFinisher::Finish(std::unique_ptr<CRecordManager> manager, const QString &program,
                            Launcher launch, bool recordingEnded)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_jobs.push_back({std::move(manager), program, std::move(launch), recordingEnded});
    }
    m_changed.notify_all();
}

void XSliceFinisher::WaitIdle()
{
    std::unique_lock<std::mutex> guard(m_lock);
    // An empty queue is not enough: the slice being finished has already left it, and m_working
    // stands for that one.
    m_changed.wait(guard, [this] { return m_jobs.empty() && !m_working; });
}

bool XSliceFinisher::IsIdle() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_jobs.empty() && !m_working;
}

std::vector<XSliceFinisher::Result> XSliceFinisher::TakeResults()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_results, {});
}

void XSliceFinisher::Run()
{
    // The last finished recorder is kept until the next one is finished, so that an audio block
    // the media library was delivering while it was taken off still finds it alive.
    std::unique_ptr<CRecordManager> retired;
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [this] { return m_quit || !m_jobs.empty(); });
        if (m_jobs.empty())
            break;  // quit, with every slice finished
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Set under the same lock as the removal from the queue, so no caller sees the finisher
        // idle in between.
        m_working = true;
        guard.unlock();
        Result result = FinishOne(job);
        // This destroys the recorder kept from the slice before, while the lock is free.
        retired = std::move(job.manager);
        guard.lock();
        m_results.push_back(std::move(result));
        m_working = false;
        guard.unlock();
        m_changed.notify_all();
        // Called without the lock, so the callback may itself call TakeResults. WaitIdle can
        // return before this call is made.
        if (m_resultsReady)
            m_resultsReady();
        guard.lock();
    }
}

XSliceFinisher::Result XSliceFinisher::FinishOne(Job &job)
{
    CRecordManager &manager = *job.manager;
    Result result;
    result.recordingEnded = job.recordingEnded;
    result.mp4 = manager.Mp4Path();
    result.h264 = manager.H264Path();
    result.aac = manager.AacPath();
    result.frameRate = manager.FrameRate();
    QV_LOG_INFO("StopRecodrd 停止录制");
    const bool complete = manager.StopRecodrd();
    QV_LOG_INFO("StopRecodrd 停止录制结束");
    // The count is valid only after StopRecodrd. It is tested before completeness, so an empty
    // slice gives no error even when a stream was incomplete.
    if (manager.VideoFrames() == 0) {
        // An MP4 without a video stream is no recording; the sound of a moment without a
        // picture is not worth one either.
        QFile::remove(result.h264);
        QFile::remove(result.aac);
        result.empty = true;
        QV_LOG_INFO("the slice %s holds no picture: its files are removed",
                    qUtf8Printable(result.mp4));
        return result;
    }
    if (!complete) {
        result.error = manager.ErrorText();
        QV_LOG_WARN("the slice %s is not muxed: %s", qUtf8Printable(result.mp4),
                    qUtf8Printable(result.error));
        return result;
    }
    const QStringList arguments =
        XRecordController::MuxArguments(result.h264, result.aac, result.mp4, result.frameRate);
    // By now both stream files are closed, so the muxer reads finished files. It runs on by
    // itself: handedOver means that it was started, not that the MP4 exists.
    if (!job.launch(job.program, arguments)) {
        result.error = QStringLiteral("cannot start the muxer %1").arg(job.program);
        QV_LOG_WARN("%s; %s and %s stay", qUtf8Printable(result.error),
                    qUtf8Printable(result.h264), qUtf8Printable(result.aac));
        return result;
    }
    result.handedOver = true;
    QV_LOG_INFO("slice handed to the muxer: %s", qUtf8Printable(result.mp4));
    return result;
}
