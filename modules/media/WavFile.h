#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// WAV files of 16-bit PCM, as the audio test input reads them and the test output writes them.
namespace WavFile {

// The samples of a 16-bit mono PCM file at `sampleRate`. Every chunk length is checked against
// the bytes the file holds; false, with the reason in `error`, for anything else.
bool Read(const QString &path, int sampleRate, std::vector<std::int16_t> &samples,
          QString *error);
// The same for the bytes of a file.
bool Parse(const QByteArray &bytes, int sampleRate, std::vector<std::int16_t> &samples,
           QString *error);
// The 44-byte header of a 16-bit mono file whose data holds `dataBytes`.
QByteArray Header(int sampleRate, std::uint32_t dataBytes);

} // namespace WavFile
