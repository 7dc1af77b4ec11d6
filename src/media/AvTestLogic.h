#pragma once

#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The pieces of the audio/video test that need no window.
namespace AvTest {

// The cameras the test switched on: bit n = camera n. The previous set is what the status
// bar's camera button switches back on; both are 0xFF after a reset (all cameras).
class CCameraBits
{
public:
    void Reset() { m_previous = m_current = 0xFF; }
    std::uint8_t Current() const { return m_current; }
    std::uint8_t Previous() const { return m_previous; }
    bool IsOn(int camera) const;
    void Set(int camera, bool on);
    // Flips a camera's bit; the new state.
    bool Toggle(int camera);
    bool AnyOn(int count) const;
    // Switching all off: the current set becomes the previous one, then every bit is cleared.
    void RememberAndClear();
    // Switching on again: all `count` cameras when one is on now, else those of the previous
    // set. Bit n of the result = camera n goes on.
    std::uint8_t CamerasToSwitchOn(int count) const;

private:
    std::uint8_t m_previous = 0xFF;
    std::uint8_t m_current = 0xFF;
};

// One file type of the format test.
struct FormatEntry
{
    QString extension;
    int result = 0;   // 1 played
};
std::vector<FormatEntry> DefaultFormatEntries();

enum class FormatReport { Interrupted, AllSupported, NoneSupported, SomeUnsupported };
// The end of a format test: what it says and the extensions that did not play ("a;b").
FormatReport SummarizeFormatTest(const std::vector<FormatEntry> &entries, bool completed,
                                 QString *unsupported);

// The speaker test's sound: PCM data from byte 44 of a WAV file, fed in 640-byte pieces through
// a ring of three buffers; a short read starts the sound again. A piece the audio engine had no
// room for yet is given again by the next call.
class CSpeakerFeed
{
public:
    static constexpr int kPiece = 640;
    static constexpr qint64 kDataStart = 44;

    bool Open(const QString &path);
    bool IsOpen() const { return m_file.isOpen(); }
    // Back to the start of the data and buffer 0.
    void Rewind();
    // The next full piece, or null after a short or failed read (the feed then rewinds).
    const std::uint8_t *Next();
    // The piece the last Next gave is given again by the next call.
    void Again();
    int RingIndex() const { return m_ring; }

private:
    QFile m_file;
    std::array<std::array<std::uint8_t, kPiece>, 3> m_buffers{};
    int m_ring = 0;
};

} // namespace AvTest
