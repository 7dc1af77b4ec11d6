#pragma once

#include <QAudioFormat>

#include <functional>
#include <memory>

class QAudioDevice;
class QObject;
class QThread;

// The thread a sound device is opened, used and closed on (a QAudioSource or QAudioSink needs
// an event loop of its own), with the one format every device of the voice path takes.
class AudioDeviceThread
{
public:
    AudioDeviceThread();
    ~AudioDeviceThread();

    // 16-bit mono at 16 kHz, when the device takes it; else logs it (`what`: "capture",
    // "play") and gives an invalid format.
    static QAudioFormat VoiceFormat(const QAudioDevice &device, const char *what);

    // Starts the thread and runs `open` on it, waiting for its answer; a failed open ends the
    // thread again.
    bool Start(const std::function<bool()> &open);
    // Runs `close` on the thread, waiting for it, and ends the thread; nothing when not started.
    void Stop(const std::function<void()> &close);
    bool IsRunning() const { return m_thread != nullptr; }
    // The object that lives on the thread: a connection's context, a queued call's receiver.
    QObject *Context() const { return m_context.get(); }

private:
    // The name of PulseAudio's client thread, through which Qt Multimedia's devices talk to
    // the sound server (PulseAudio's own, or PipeWire's in its place).
    static constexpr const char *kSoundServerThread = "threaded-ml";

    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context;     // lives on m_thread
};
