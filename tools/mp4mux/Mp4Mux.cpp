/*
 * Joins an H.264 elementary stream and an AAC stream into one MP4 without re-encoding: packets are
 * copied, and only their timing and stream numbers change. RunMp4Mux opens each source that holds
 * data as an Input, and ReadNext keeps one timed packet waiting in each. The main loop writes
 * whichever waiting packet is earliest, then refills that input until none is left. Output goes to
 * a .part file, which takes the final name only after the trailer is written and the file closed.
 */
#include "Mp4Mux.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

QString AvError(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

// One input file with its single stream and the next packet read from it.
struct Input
{
    AVFormatContext *format = nullptr;
    AVPacket *packet = nullptr;
    // Stays -1 until RunMp4Mux has created the matching output stream.
    int outIndex = -1;
    bool isVideo = false;
    bool pending = false;   // packet holds the next packet to write
    bool finished = false;
    std::int64_t count = 0; // packets read
    // End of the last audio packet in the input's time base, used as the start of a following
    // packet that carries no timestamps.
    std::int64_t nextDts = 0;

    // Both calls accept null pointers, so an Input whose opening failed halfway can be destroyed
    // too.
    ~Input()
    {
        av_packet_free(&packet);
        avformat_close_input(&format);
    }
};

// A missing or zero-byte file counts as absent, so the other stream can still be muxed alone.
bool HasData(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.size() > 0;
}

bool OpenInput(Input &input, const QString &path, const char *formatName, int frameRate,
               QString *error)
{
    const AVInputFormat *format = av_find_input_format(formatName);
    AVDictionary *options = nullptr;
    // The video passes its rate to the demuxer; the audio passes 0 and sets no option.
    if (frameRate > 0)
        av_dict_set_int(&options, "framerate", frameRate, 0);
    const QByteArray file = QFile::encodeName(path);
    int result = avformat_open_input(&input.format, file.constData(), format, &options);
    // Opening leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (result >= 0)
        result = avformat_find_stream_info(input.format, nullptr);
    // A failed open leaves the context null, so the result has to be tested before nb_streams.
    if (result < 0 || input.format->nb_streams < 1) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, AvError(result));
        return false;
    }
    input.packet = av_packet_alloc();
    return input.packet != nullptr;
}

// Reads the next packet of the input and gives it timestamps in the input stream's time base.
bool ReadNext(Input &input, int frameRate)
{
    av_packet_unref(input.packet);
    if (av_read_frame(input.format, input.packet) < 0) {
        input.finished = true;
        input.pending = false;
        return false;
    }
    AVStream *stream = input.format->streams[input.packet->stream_index];
    AVPacket *packet = input.packet;
    if (input.isVideo) {
        // The elementary stream has no clock: frame n is shown at n / frame rate. The recorder's
        // encoder never reorders frames, so decode and presentation order agree.
        const AVRational frame = AVRational{1, frameRate};
        // Computed from the frame count instead of by adding durations, so rounding cannot build
        // up. At 10 frames/s, packet 25 is due at 2.5 s, which is 3000000 ticks in a 1/1200000
        // time base.
        packet->dts = av_rescale_q(input.count, frame, stream->time_base);
        packet->pts = packet->dts;
        packet->duration = av_rescale_q(1, frame, stream->time_base);
    } else {
        // Fills pts first, from dts or else the running end time; dts can then borrow from pts, so
        // both are set afterwards.
        if (packet->pts == AV_NOPTS_VALUE)
            packet->pts = packet->dts != AV_NOPTS_VALUE ? packet->dts : input.nextDts;
        if (packet->dts == AV_NOPTS_VALUE)
            packet->dts = packet->pts;
        input.nextDts = packet->dts + packet->duration;
    }
    ++input.count;
    input.pending = true;
    return true;
}

} // namespace

Mp4MuxResult RunMp4Mux(const Mp4MuxJob &job, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    // The frame rate becomes a denominator in the time bases below, so zero is refused even for a
    // job with sound only.
    if (job.mp4.isEmpty() || job.frameRate <= 0) {
        *error = QStringLiteral("no MP4 file or frame rate given");
        return Mp4MuxResult::Usage;
    }

    std::vector<std::unique_ptr<Input>> inputs;
    // Video is added first, which makes it output stream 0 when present and lets it win ties in
    // the write loop.
    if (HasData(job.h264)) {
        auto video = std::make_unique<Input>();
        video->isVideo = true;
        if (!OpenInput(*video, job.h264, "h264", job.frameRate, error))
            return Mp4MuxResult::InputError;
        inputs.push_back(std::move(video));
    }
    if (HasData(job.aac)) {
        auto audio = std::make_unique<Input>();
        if (!OpenInput(*audio, job.aac, "aac", 0, error))
            return Mp4MuxResult::InputError;
        inputs.push_back(std::move(audio));
    }
    if (inputs.empty()) {
        *error = QStringLiteral("neither %1 nor %2 holds any data").arg(job.h264, job.aac);
        return Mp4MuxResult::InputError;
    }

    const QString partPath = job.mp4 + QStringLiteral(".part");
    const QByteArray partFile = QFile::encodeName(partPath);
    AVFormatContext *output = nullptr;
    // The format is named outright because the .part ending does not tell FFmpeg which container
    // to use.
    int result = avformat_alloc_output_context2(&output, nullptr, "mp4", partFile.constData());
    if (result < 0 || !output) {
        *error = QStringLiteral("cannot prepare the MP4 writer: %1").arg(AvError(result));
        return Mp4MuxResult::OutputError;
    }
    // Closes the file before freeing the context that holds its handle, then deletes the partial
    // file. Usable only while output is still allocated.
    const auto fail = [&](const QString &text) {
        *error = text;
        if (output->pb)
            avio_closep(&output->pb);
        avformat_free_context(output);
        QFile::remove(partPath);
        return Mp4MuxResult::OutputError;
    };

    for (auto &input : inputs) {
        AVStream *in = input->format->streams[0];
        AVStream *out = avformat_new_stream(output, nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
            return fail(QStringLiteral("cannot add a stream to the MP4 file"));
        // Zero lets the MP4 muxer choose its own tag; one carried over from the source format
        // might not be valid here.
        out->codecpar->codec_tag = 0;
        if (input->isVideo) {
            // Each frame lasts exactly 1000 ticks: at 10 frames/s the base is 1/10000.
            out->time_base = AVRational{1, job.frameRate * 1000};
            out->avg_frame_rate = AVRational{job.frameRate, 1};
            out->r_frame_rate = out->avg_frame_rate;
        } else {
            out->time_base = in->time_base;
        }
        input->outIndex = out->index;
    }

    result = avio_open(&output->pb, partFile.constData(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(QStringLiteral("cannot create %1: %2").arg(partPath, AvError(result)));
    result = avformat_write_header(output, nullptr);
    if (result < 0)
        return fail(QStringLiteral("cannot write the MP4 header: %1").arg(AvError(result)));

    for (auto &input : inputs)
        ReadNext(*input, job.frameRate);
    for (;;) {
        // The input whose next packet comes first in time goes next.
        Input *next = nullptr;
        for (auto &input : inputs) {
            if (!input->pending)
                continue;
            // The time bases may differ, so raw dts values cannot be compared directly. With video
            // waiting at 0.1 s and audio at 0.064 s, audio goes first.
            if (!next
                || av_compare_ts(input->packet->dts,
                                 input->format->streams[0]->time_base, next->packet->dts,
                                 next->format->streams[0]->time_base)
                       < 0) {
                next = input.get();
            }
        }
        if (!next)
            break;
        AVPacket *packet = next->packet;
        AVStream *out = output->streams[next->outIndex];
        // Reads the output time base only now, since writing the header may have changed the one
        // requested above.
        av_packet_rescale_ts(packet, next->format->streams[0]->time_base, out->time_base);
        packet->stream_index = next->outIndex;
        packet->pos = -1;
        // Takes over the packet's data and leaves it blank, so ReadNext can reuse the same
        // AVPacket.
        result = av_interleaved_write_frame(output, packet);
        if (result < 0)
            return fail(QStringLiteral("cannot write the MP4 file: %1").arg(AvError(result)));
        ReadNext(*next, job.frameRate);
    }

    result = av_write_trailer(output);
    if (result < 0)
        return fail(QStringLiteral("cannot complete the MP4 file: %1").arg(AvError(result)));
    // Closing flushes buffered bytes, so a full disk may show up only here. It also clears pb,
    // which keeps fail from closing it twice.
    result = avio_closep(&output->pb);
    if (result < 0)
        return fail(QStringLiteral("cannot close the MP4 file: %1").arg(AvError(result)));
    avformat_free_context(output);
    output = nullptr;

    // Only a complete MP4 replaces an earlier one and lets the stream files go.
    if (std::rename(partFile.constData(), QFile::encodeName(job.mp4).constData()) != 0) {
        // The output context is already freed, so this path cleans up by itself instead of calling
        // fail.
        QFile::remove(partPath);
        *error = QStringLiteral("cannot rename %1 to %2").arg(partPath, job.mp4);
        return Mp4MuxResult::OutputError;
    }
    if (!job.keepSources) {
        QFile::remove(job.h264);
        QFile::remove(job.aac);
    }
    return Mp4MuxResult::Ok;
}
