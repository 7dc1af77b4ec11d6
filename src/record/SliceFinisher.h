#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CRecordManager;

// Finishes the stopped slices of a local recording on a thread of its own, one after the other
// in the order they were stopped: ends the slice's recorder (the encoders give up what they
// hold, both files are closed) and, when both streams are complete, starts the muxer on them.
// A slice that holds no picture (stopped before its first one was grabbed) is no recording: its
// files are removed and nothing is muxed.
// The window that records never waits for that, except where it asks to (WaitIdle), as before
// the program ends.
class XSliceFinisher
{
public:
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    struct Result
    {
        QString mp4;
        QString h264;
        QString aac;
        std::uint16_t frameRate = 0;
        bool handedOver = false;
        bool empty = false;           // held no picture: its files are gone, nothing to report
        bool recordingEnded = false;  // as handed to Finish
        QString error;
    };

    // resultsReady is called on the finishing thread each time a result is there to take.
    explicit XSliceFinisher(std::function<void()> resultsReady);
    // Finishes every slice handed over, then ends the thread.
    ~XSliceFinisher();

    XSliceFinisher(const XSliceFinisher &) = delete;
    XSliceFinisher &operator=(const XSliceFinisher &) = delete;

    // Takes over a recorder whose audio no longer arrives. The muxer is started with
    // launch(program, arguments) once its streams are complete. recordingEnded is passed on to
    // the slice's result.
    void Finish(std::unique_ptr<CRecordManager> manager, const QString &program, Launcher launch,
                bool recordingEnded);
    // Blocks until every slice handed over is finished.
    void WaitIdle();
    bool IsIdle() const;
    // The results in the order of the slices, each once.
    std::vector<Result> TakeResults();

private:
    struct Job
    {
        std::unique_ptr<CRecordManager> manager;
        QString program;
        Launcher launch;
        bool recordingEnded = false;
    };

    void Run();
    static Result FinishOne(Job &job);

    std::function<void()> m_resultsReady;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_working = false;
    bool m_quit = false;
    std::vector<Result> m_results;
    std::thread m_thread;
};
