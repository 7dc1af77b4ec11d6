/*
 * Writes played samples to a growing WAV file. Start truncates the file and writes an empty
 * header; each Write appends its samples and then rewrites the header with the new length.
 */
#include "WavAudioOutput.h"

#include "WavFile.h"

#include "LoopbackService.h"

#include "foundation/Log.h"

#include <chrono>

WavAudioOutput::WavAudioOutput(const QString &path)
    : m_file(path)
{
}

WavAudioOutput::~WavAudioOutput()
{
    Stop();
}

bool WavAudioOutput::Start()
{
    Stop();
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        QV_LOG_WARN("audio: the test output %s cannot be written: %s",
                    qUtf8Printable(m_file.fileName()), qUtf8Printable(m_file.errorString()));
        return false;
    }
    m_dataBytes = 0;
    // Makes the next Write note the time in the journal, once per Start.
    m_first = true;
    m_file.write(WavFile::Header(kSampleRate, 0));
    m_file.flush();
    return true;
}

void WavAudioOutput::Write(const std::int16_t *samples, int count)
{
    if (!m_file.isOpen() || count <= 0)
        return;
    if (m_first) {
        m_first = false;
        using namespace std::chrono;
        LoopbackService::Instance().Record(
            QStringLiteral("audio TestOutput start=%1")
                .arg(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()));
    }
    // The header rewrite below leaves the position at byte 44, so the end of the data must be
    // sought again. After two blocks of 320 samples m_dataBytes is 1280 and the next block goes to
    // byte 1324.
    m_file.seek(44 + qint64(m_dataBytes));
    m_file.write(reinterpret_cast<const char *>(samples), qint64(count) * 2);
    m_dataBytes += std::uint32_t(count) * 2;
    m_file.seek(0);
    m_file.write(WavFile::Header(kSampleRate, m_dataBytes));
    m_file.flush();
}

void WavAudioOutput::Stop()
{
    if (m_file.isOpen())
        m_file.close();
}
