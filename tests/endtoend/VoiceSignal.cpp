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

// The correlation of output[at, at + count) with the looped input at a shift, its parts kept.
struct Parts
{
    double xy = 0;
    double xx = 0;
    double yy = 0;
    double Correlation() const { return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0; }
};

// The input (one period) looped far enough that a stretch of up to `longest` samples reads it
// at any shift without wrapping, and the running sums of its squares: a stretch's parts cost
// one product a sample instead of three and a remainder. The voice tests look again and again
// while the sound plays, in a build without optimisation on a loaded machine.
class LoopedInput
{
public:
    LoopedInput(const std::vector<std::int16_t> &input, std::size_t longest)
        : m_samples(kPeriod + longest), m_squares(m_samples.size() + 1, 0)
    {
        for (std::size_t i = 0; i < m_samples.size(); ++i) {
            m_samples[i] = input[i % kPeriod];
            m_squares[i + 1] = m_squares[i] + double(m_samples[i]) * m_samples[i];
        }
    }

    // The parts of output[at, at + count) against the input at `shift`; `yy` is the stretch's
    // own sum of squares, the same at every shift.
    Parts At(const std::vector<std::int16_t> &output, std::size_t at, std::size_t count,
             int shift, double yy) const
    {
        const std::size_t base = (at + std::size_t(shift)) % kPeriod;
        const std::int16_t *x = m_samples.data() + base;
        const std::int16_t *y = output.data() + at;
        Parts parts;
        for (std::size_t k = 0; k < count; ++k)
            parts.xy += double(x[k]) * y[k];
        parts.xx = m_squares[base + count] - m_squares[base];
        parts.yy = yy;
        return parts;
    }

private:
    std::vector<std::int16_t> m_samples;
    std::vector<double> m_squares;      // of m_samples[0, i)
};

double SumOfSquares(const std::vector<std::int16_t> &samples, std::size_t at, std::size_t count)
{
    double sum = 0;
    for (std::size_t k = at; k < at + count; ++k)
        sum += double(samples[k]) * samples[k];
    return sum;
}

Match BestMatchIn(const std::vector<std::int16_t> &input, const LoopedInput &looped,
                  const std::vector<std::int16_t> &output, std::size_t from, std::size_t count)
{
    // Coarse, in steps of 10 ms: the shift whose pitch track matches (the period's blocks,
    // taken round).
    const std::vector<int> out = Crossings(output, from, count);
    const std::vector<int> in = Crossings(input, 0, kPeriod);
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
    const double yy = SumOfSquares(output, from, count);
    Match best;
    for (int d = -kRate / 50; d <= kRate / 50; ++d) {
        const int shift = ((coarse + d) % kPeriod + kPeriod) % kPeriod;
        const double c = looped.At(output, from, count, shift, yy).Correlation();
        if (c > best.correlation)
            best = {shift, c};
    }
    return best;
}

// The shift within `reach` samples of `around` where the stretch matches best.
int BestShiftNear(const LoopedInput &looped, const std::vector<std::int16_t> &output,
                  std::size_t at, std::size_t count, int around, int reach, Parts &best)
{
    const double yy = SumOfSquares(output, at, count);
    int bestShift = around;
    best = {};
    double bestCorrelation = -2;
    for (int d = -reach; d <= reach; ++d) {
        const int s = ((around + d) % kPeriod + kPeriod) % kPeriod;
        const Parts parts = looped.At(output, at, count, s, yy);
        if (parts.Correlation() > bestCorrelation) {
            bestCorrelation = parts.Correlation();
            bestShift = s;
            best = parts;
        }
    }
    return bestShift;
}

} // namespace

Match BestMatch(const std::vector<std::int16_t> &input, const std::vector<std::int16_t> &output,
                std::size_t from, std::size_t count)
{
    return BestMatchIn(input, LoopedInput(input, count), output, from, count);
}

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
    const LoopedInput looped(input, count);
    const int first = BestMatchIn(input, looped, output, from, count).shift;
    int shift = first;
    Parts total;
    for (std::size_t at = from; at + kSegment <= from + count; at += kSegment) {
        Parts best;
        int bestShift = BestShiftNear(looped, output, at, kSegment, shift, kSlip, best);
        // Sound that is not where the stretch before left it: the stream started again behind a
        // gap (a wait of the jitter buffer, then the frames it dropped), which may move it
        // further than a slip; it is looked for as far as the first match's delay allows.
        const bool sounding = Peak(output, at, at + kSegment) >= 500;
        if (sounding && best.Correlation() < 0.9) {
            Parts wide;
            const int wideShift = BestShiftNear(looped, output, at, kSegment, first, kReach, wide);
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
    // A look, then the deadline: a look or a round trip that a loaded machine held up past the
    // deadline is followed by one more look at what was played meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    for (;;) {
        played = read();
        if (done(played))
            return true;
        if (std::chrono::steady_clock::now() >= deadline || !client.Running())
            return false;
        client.Ask("state");
    }
}

} // namespace VoiceSignal
