/*
 * Keeps the camera switches of the test as bits, sums up the format playback results and reads a
 * sound file piece by piece. The three parts share no state. The speaker feed needs a successful
 * Open before Next delivers anything.
 */
#include "media/AvTestLogic.h"

#include <QStringList>

namespace AvTest {

bool CCameraBits::IsOn(int camera) const
{
    return camera >= 0 && camera < 8 && ((m_current >> camera) & 1) != 0;
}

void CCameraBits::Set(int camera, bool on)
{
    if (camera < 0 || camera >= 8)
        return;
    if (on)
        m_current = std::uint8_t(m_current | (1u << camera));
    else
        m_current = std::uint8_t(m_current & ~(1u << camera));
}

bool CCameraBits::Toggle(int camera)
{
    Set(camera, !IsOn(camera));
    return IsOn(camera);
}

bool CCameraBits::AnyOn(int count) const
{
    for (int c = 0; c < count && c < 8; ++c) {
        if (IsOn(c))
            return true;
    }
    return false;
}

void CCameraBits::RememberAndClear()
{
    m_previous = m_current;
    m_current = 0;
}

// With a camera on, all count cameras are returned, otherwise those remembered by
// RememberAndClear. For count 3 the mask is 7, so remembered bits 1010 are cut to 010.
std::uint8_t CCameraBits::CamerasToSwitchOn(int count) const
{
    const int n = count < 0 ? 0 : (count > 8 ? 8 : count);
    const std::uint8_t all = std::uint8_t((1u << n) - 1);
    return AnyOn(n) ? all : std::uint8_t(m_previous & all);
}

std::vector<FormatEntry> DefaultFormatEntries()
{
    std::vector<FormatEntry> entries;
    for (const char *ext : {"mp4", "avi", "wmv", "mkv", "mp3"})
        entries.push_back({QString::fromLatin1(ext), 0});
    return entries;
}

// Any result other than 1 counts as failed, including the initial 0. The unsupported list is
// filled even for an interrupted test, and a completed test without entries reports AllSupported.
FormatReport SummarizeFormatTest(const std::vector<FormatEntry> &entries, bool completed,
                                 QString *unsupported)
{
    QStringList failed;
    int played = 0;
    for (const FormatEntry &entry : entries) {
        if (entry.result == 1)
            ++played;
        else
            failed.append(entry.extension);
    }
    if (unsupported)
        *unsupported = failed.join(u';');
    if (!completed)
        return FormatReport::Interrupted;
    if (failed.isEmpty())
        return FormatReport::AllSupported;
    if (played == 0)
        return FormatReport::NoneSupported;
    return FormatReport::SomeUnsupported;
}

bool CSpeakerFeed::Open(const QString &path)
{
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    Rewind();
    return true;
}

void CSpeakerFeed::Rewind()
{
    if (m_file.isOpen())
        m_file.seek(kDataStart);
    m_ring = 0;
}

// Three buffers take turns, so a returned piece stays intact during the next two successful calls.
// A short read rewinds and returns null once; the call after it starts again at kDataStart.
const std::uint8_t *CSpeakerFeed::Next()
{
    if (!m_file.isOpen())
        return nullptr;
    std::uint8_t *buffer = m_buffers[std::size_t(m_ring)].data();
    if (m_file.read(reinterpret_cast<char *>(buffer), kPiece) != kPiece) {
        Rewind();
        return nullptr;
    }
    m_ring = (m_ring + 1) % 3;
    return buffer;
}

// Steps back one piece, so Next reads the same data into the same buffer. Adding 2 modulo 3 is one
// step back: 0 becomes 2. Before the first piece there is nothing to repeat.
void CSpeakerFeed::Again()
{
    if (!m_file.isOpen() || m_file.pos() < kDataStart + kPiece)
        return;
    m_file.seek(m_file.pos() - kPiece);
    m_ring = (m_ring + 2) % 3;
}

} // namespace AvTest
