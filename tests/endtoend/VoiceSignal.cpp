#include "VoiceSignal.h"

#include "ClientProcess.h"

#include "WavFile.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

namespace VoiceSignal {

std::vector<std::int16_t> Chirp(int loops)
{
    std::vector<std::int16_t> samples(std::size_t(kPeriod) * std::size_t(loops), 0);
    const double from = 200;
    const double to = 4000;
    const double seconds = double(kChirpSamples) / kRate;
    for (int i = 0; i < kChirpSamples; ++i) {
        const double t = double(i) / kRate;
        const double phase = 2 * M_PI * (from * t + (to - from) * t * t / (2 * seconds));
        const auto sample = std::int16_t(std::lround(12000 * std::sin(phase)));
        for (int loop = 0; loop < loops; ++loop)
            samples[std::size_t(loop) * kPeriod + std::size_t(i)] = sample;
    }
    return samples;
}

bool WriteWav(const QString &path, const std::vector<std::int16_t> &samples)
{
    const auto bytes = std::uint32_t(samples.size() * 2);
    QFile out(path);
    return out.open(QIODevice::WriteOnly)
           && out.write(WavFile::Header(kRate, bytes)) == 44
           && out.write(reinterpret_cast<const char *>(samples.data()), qint64(bytes))
                  == qint64(bytes);
}

std::vector<std::int16_t> ReadSamples(const QString &path, qsizetype header)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < header)
        return {};
    std::vector<std::int16_t> samples(std::size_t(bytes.size() - header) / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.constData() + header, samples.size() * 2);
    return samples;
}

int Peak(const std::vector<std::int16_t> &samples, std::size_t from, std::size_t to)
{
    int peak = 0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

// Zero crossings in each 10 ms of a signal: they follow the chirp's rising pitch, so the
// series of the output lines up with the input's at one shift only.
namespace {

std::vector<int> Crossings(const std::vector<std::int16_t> &samples, std::size_t from,
                           std::size_t count)
{
    constexpr int kStep = kRate / 100;
    std::vector<int> out;
    for (std::size_t at = from; at + kStep <= from + count; at += kStep) {
        int n = 0;
        for (std::size_t i = at + 1; i < at + kStep; ++i)
            n += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
        // Near silence counts as none: the codec's faint noise crosses zero too.
        out.push_back(Peak(samples, at, at + kStep) < 500 ? 0 : n);
    }
    return out;
}

} // namespace


Match BestMatch(const std::vector<std::int16_t> &input, const std::vector<std::int16_t> &output,
                std::size_t from, std::size_t count)
{
    // Coarse, in steps of 10 ms: the shift whose pitch track matches.
    std::vector<std::int16_t> looped(input);
    looped.insert(looped.end(), input.begin(), input.end());
    const std::vector<int> out = Crossings(output, from, count);
    const std::vector<int> in = Crossings(looped, 0, looped.size());
    const int blocks = kPeriod / (kRate / 100);
    const int fromBlock = int(from % kPeriod) / (kRate / 100);
    long bestDistance = -1;
    int coarse = 0;
    for (int b = 0; b < blocks; ++b) {
        long distance = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const int j = (fromBlock + b + int(i)) % blocks;
            distance += long(std::abs(out[i] - in[std::size_t(j)]));
        }
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            coarse = b * (kRate / 100);
        }
    }
    // Fine: every sample within 20 ms of it.
    Match best;
    for (int d = -kRate / 50; d <= kRate / 50; ++d) {
        const int shift = ((coarse + d) % kPeriod + kPeriod) % kPeriod;
        double xy = 0;
        double xx = 0;
        double yy = 0;
        for (std::size_t k = from; k < from + count; ++k) {
            const double x = input[(k + std::size_t(shift)) % kPeriod];
            const double y = output[k];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        const double c = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
        if (c > best.correlation)
            best = {shift, c};
    }
    return best;
}

namespace {

// The correlation of output[at, at + count) with the looped input at `shift`, its parts kept.
struct Parts
{
    double xy = 0;
    double xx = 0;
    double yy = 0;
    double Correlation() const { return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0; }
};

Parts PartsAt(const std::vector<std::int16_t> &input, const std::vector<std::int16_t> &output,
              std::size_t at, std::size_t count, int shift)
{
    Parts parts;
    for (std::size_t k = at; k < at + count; ++k) {
        const double x = input[(k + std::size_t(shift)) % kPeriod];
        const double y = output[k];
        parts.xy += x * y;
        parts.xx += x * x;
        parts.yy += y * y;
    }
    return parts;
}

// The shift within `reach` samples of `around` where the stretch matches best.
int BestShiftNear(const std::vector<std::int16_t> &input,
                  const std::vector<std::int16_t> &output, std::size_t at, std::size_t count,
                  int around, int reach, Parts &best)
{
    int bestShift = around;
    best = {};
    double bestCorrelation = -2;
    for (int d = -reach; d <= reach; ++d) {
        const int s = ((around + d) % kPeriod + kPeriod) % kPeriod;
        const Parts parts = PartsAt(input, output, at, count, s);
        if (parts.Correlation() > bestCorrelation) {
            bestCorrelation = parts.Correlation();
            bestShift = s;
            best = parts;
        }
    }
    return bestShift;
}

} // namespace

Sliding SlidingMatch(const std::vector<std::int16_t> &input,
                     const std::vector<std::int16_t> &output, std::size_t from,
                     std::size_t count)
{
    int stretches = 0;
    int matched = 0;
    constexpr std::size_t kSegment = kRate / 10;
    constexpr int kSlip = kRate / 25;
    constexpr int kReach = kRate * 160 / 1000;
    // Where the whole of it lines up: a gap in its first second may mislead a shorter look.
    const int first = BestMatch(input, output, from, count).shift;
    int shift = first;
    Parts total;
    for (std::size_t at = from; at + kSegment <= from + count; at += kSegment) {
        Parts best;
        int bestShift = BestShiftNear(input, output, at, kSegment, shift, kSlip, best);
        // Sound that is not where the stretch before left it: the stream started again behind a
        // gap (a wait of the jitter buffer, then the frames it dropped), which may move it
        // further than a slip; it is looked for as far as the first match's delay allows.
        const bool sounding = Peak(output, at, at + kSegment) >= 500;
        if (sounding && best.Correlation() < 0.9) {
            Parts wide;
            const int wideShift = BestShiftNear(input, output, at, kSegment, first, kReach, wide);
            if (wide.Correlation() > best.Correlation()) {
                best = wide;
                bestShift = wideShift;
            }
        }
        // A stretch without sound on either side matches anywhere: it keeps the shift it had.
        if (sounding && best.xx > 0)
            shift = bestShift;
        ++stretches;
        matched += best.Correlation() >= 0.9 || (best.xx == 0 && best.yy < 1e6) ? 1 : 0;
        total.xy += best.xy;
        total.xx += best.xx;
        total.yy += best.yy;
    }
    Sliding result;
    result.correlation = total.Correlation();
    result.matched = stretches ? double(matched) / stretches : 0;
    return result;
}

bool SoundFor(const std::vector<std::int16_t> &played, int seconds, std::size_t &from)
{
    std::size_t first = 0;
    while (first < played.size() && std::abs(int(played[first])) < 2000)
        ++first;
    from = first + kPeriod;
    return first < played.size() && played.size() >= from + std::size_t(seconds) * kRate;
}

Heard::Heard(std::vector<std::int16_t> input, int seconds)
    : m_input(std::move(input)), m_seconds(seconds)
{
}

bool Heard::Check(const std::vector<std::int16_t> &played)
{
    std::size_t soundFrom = 0;
    if (!SoundFor(played, m_seconds, soundFrom))
        return false;
    if (m_lookedAt != 0 && played.size() < m_lookedAt + kRate)
        return false;
    m_lookedAt = played.size();
    const std::size_t span = std::size_t(m_seconds) * kRate;
    const std::size_t from = std::max(soundFrom, played.size() - span);
    const Sliding match = SlidingMatch(m_input, played, from, span);
    if (match.correlation > m_best.correlation)
        m_best = match;
    if (match.correlation < 0.9)
        return false;
    m_from = from;
    return true;
}

bool SilentFor(const std::vector<std::int16_t> &played, int seconds)
{
    const std::size_t span = std::size_t(seconds) * kRate;
    return played.size() >= span && Peak(played, played.size() - span, played.size()) < 50;
}

bool WaitForPlayed(const std::function<std::vector<std::int16_t>()> &read,
                   const std::function<bool(const std::vector<std::int16_t> &)> &done,
                   ClientProcess &client, std::vector<std::int16_t> &played)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() < deadline && client.Running()) {
        played = read();
        if (done(played))
            return true;
        client.Ask("state");
    }
    return false;
}

} // namespace VoiceSignal
