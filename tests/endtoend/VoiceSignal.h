#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class ClientProcess;

// The test signal of the voice tests and how a played signal is compared with it.
namespace VoiceSignal {

constexpr int kRate = 16000;
// The microphone's loop: a two-second chirp from 200 Hz to 4 kHz, then a second of silence.
constexpr int kChirpSamples = 2 * kRate;
constexpr int kPeriod = 3 * kRate;

// `loops` periods of the loop.
std::vector<std::int16_t> Chirp(int loops);
// A 16-bit mono WAV file at kRate.
bool WriteWav(const QString &path, const std::vector<std::int16_t> &samples);
// The 16-bit samples of a file after `header` bytes (44 for a WAV file, 0 for raw samples).
std::vector<std::int16_t> ReadSamples(const QString &path, qsizetype header);
int Peak(const std::vector<std::int16_t> &samples, std::size_t from, std::size_t to);

struct Match
{
    int shift = 0;          // output sample k matches input sample (k + shift) mod kPeriod
    double correlation = 0;
};

// The normalised cross-correlation of `output` (from `from`, `count` samples) against the
// looped input (one period) at the shift where they match best.
Match BestMatch(const std::vector<std::int16_t> &input, const std::vector<std::int16_t> &output,
                std::size_t from, std::size_t count);

struct Sliding
{
    double correlation = 0;     // of all stretches, each at its own shift
    double matched = 0;         // the share of stretches that match at 0.9 or more
};

// As BestMatch, but each 100 ms of the output may slip against the input by up to 40 ms from
// where the 100 ms before it matched (a device's underrun or a jitter buffer's wait inserts a
// block); sound that matches badly there is looked for within 160 ms of where the whole matches
// best (the stream started again behind a longer gap).
Sliding SlidingMatch(const std::vector<std::int16_t> &input,
                     const std::vector<std::int16_t> &output, std::size_t from,
                     std::size_t count);

// True when `played` holds the sound for a period and `seconds` more after it began (its first
// sample of at least 2000); `from` is then where those seconds start.
bool SoundFor(const std::vector<std::int16_t> &played, int seconds, std::size_t &from);
// Whether `seconds` of the input have been heard as they went in: the last `seconds` of the
// played samples, after their first period of sound (see SoundFor), match the input at 0.9 or
// more (SlidingMatch). A loaded machine may hold the sound up now and then beyond what the match
// allows (a device that ran dry for long, frames a jitter buffer dropped behind a long wait);
// what is played after it is heard as it went in, so a caller waits for it (WaitForPlayed with
// Check). Each look takes a second more of sound than the one before.
class Heard
{
public:
    Heard(std::vector<std::int16_t> input, int seconds);

    bool Check(const std::vector<std::int16_t> &played);
    std::size_t From() const { return m_from; }       // where the seconds that matched start
    const Sliding &Best() const { return m_best; }    // the best match so far

private:
    std::vector<std::int16_t> m_input;
    int m_seconds;
    std::size_t m_lookedAt = 0;
    std::size_t m_from = 0;
    Sliding m_best;
};

// True when the last `seconds` of `played` are silence.
bool SilentFor(const std::vector<std::int16_t> &played, int seconds);

// Reads the played samples again until `done` holds for them, within 40 s, a round trip to
// `client` between the looks (it ends the wait when it stops running); the last samples read
// are in `played`.
bool WaitForPlayed(const std::function<std::vector<std::int16_t>()> &read,
                   const std::function<bool(const std::vector<std::int16_t> &)> &done,
                   ClientProcess &client, std::vector<std::int16_t> &played);

} // namespace VoiceSignal
