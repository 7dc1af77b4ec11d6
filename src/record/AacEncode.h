#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

// Turns a stream of 16-bit mono PCM blocks at 16,000 samples per second into an ADTS AAC file
// (AAC-LC, one ADTS header per frame). Not thread-safe: one thread encodes, and closes after it.
class CAacEncode
{
public:
    CAacEncode();
    virtual ~CAacEncode();

    CAacEncode(const CAacEncode &) = delete;
    CAacEncode &operator=(const CAacEncode &) = delete;

    // Opens the encoder and creates the file anew. False when either fails (logged); nothing is
    // left open then.
    bool Init(const QString &path);
    // Appends PCM and writes every AAC frame that becomes complete. Blocks of any length are
    // taken; a trailing odd byte waits for its other half. Does nothing while closed.
    void Encode(const std::uint8_t *pcm, std::uint32_t length);
    // Encodes the PCM still waiting and every frame the encoder still holds, completes the file
    // and closes everything. True when the whole stream reached the file. Harmless when closed.
    bool Close();

    bool IsOpen() const { return m_context != nullptr; }
    // Bytes of PCM waiting for the next frame, and the bytes that make one frame.
    std::uint32_t PendingBytes() const { return m_fill; }
    std::uint32_t FrameInputBytes() const { return m_maxInputBytes; }
    // AAC frames written to the file since Init.
    std::uint64_t FramesWritten() const { return m_framesWritten; }

    static constexpr int kSampleRate = 16000;
    static constexpr int kChannels = 1;
    static constexpr int kBitsPerSample = 16;

private:
    bool EncodeFrame(const std::uint8_t *pcm, int samples);
    bool WritePackets();
    void Release();

    AVCodecContext *m_context = nullptr;
    AVFormatContext *m_output = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int m_inputSamples = 0;
    std::uint32_t m_maxInputBytes = 0;
    std::vector<std::uint8_t> m_input;
    std::uint32_t m_fill = 0;
    std::int64_t m_nextPts = 0;
    std::uint64_t m_framesWritten = 0;
    bool m_failed = false;
    QString m_path;
};
