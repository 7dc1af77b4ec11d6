/*
 * Decodes a local media file on its own thread and hands out pictures and sound when they are due.
 * Open builds the demuxer and decoders and gives a player only when at least one stream is usable;
 * the constructor then starts Run, which reads packets, decodes them and lets WaitUntilDue hold
 * back each timed frame. The public setters only change fields under m_mutex, and Run acts on
 * them. m_generation ties a waiting frame to the seek it belongs to, so a newer seek makes the
 * thread give that frame up.
 */
#include "FilePlayer.h"

#include "AudioReceiver.h"
#include "CameraFeed.h"
#include "StandInHost.h"

#include "LoopbackService.h"

#include "foundation/Log.h"
#include "interfaces/IMediaWindowHost.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/FfmpegLibrary.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

// 16000 / 50 gives 320 samples, 640 bytes a block.
constexpr int kBlockSamples = FilePlayer::kSampleRate / 50;     // 20 ms
// Larger pictures are dropped in handleFrame; one at the limit already takes 64 MiB at four bytes
// a pixel.
constexpr int kMaxPictureSide = 4096;

// FFmpeg's free functions take the address of a pointer and null it, so these deleters pass the
// address of their own copy.
struct CodecFree
{
    void operator()(AVCodecContext *c) const { ff::avcodec_free_context(&c); }
};
struct FrameFree
{
    void operator()(AVFrame *f) const { ff::av_frame_free(&f); }
};
struct PacketFree
{
    void operator()(AVPacket *p) const { ff::av_packet_free(&p); }
};
struct ResampleFree
{
    void operator()(SwrContext *s) const { ff::swr_free(&s); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;

// Null on any failure, which Open treats as if the file had no such stream; CodecPtr frees a
// context that was only partly set up.
CodecPtr OpenDecoder(const AVStream *stream)
{
    const AVCodec *codec = ff::avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecPtr context(ff::avcodec_alloc_context3(codec));
    if (!context || ff::avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    // Decoding stays on one thread, without the extra frames of delay that frame threading brings.
    context->thread_count = 1;
    context->pkt_timebase = stream->time_base;
    if (ff::avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

// -1 marks a frame without a time: it goes out without waiting and leaves the position alone. A
// pts of 45000 in a 1/90000 base gives 0.5.
double Seconds(std::int64_t pts, AVRational base)
{
    return pts == AV_NOPTS_VALUE ? -1 : double(pts) * av_q2d(base);
}

} // namespace

// Belongs to the player and is worked on by Run's thread. The destructor body closes the demuxer
// before the members free the decoders; this order works because the decoders hold copies of the
// stream parameters.
struct FilePlayer::Input
{
    ~Input()
    {
        ff::sws_freeContext(scale);
        ff::avformat_close_input(&format);
    }

    AVFormatContext *format = nullptr;
    // Stays -1 unless the decoder opened, so no packet's stream index matches it.
    int videoStream = -1;
    int audioStream = -1;
    CodecPtr video;
    CodecPtr audio;
    std::unique_ptr<SwrContext, ResampleFree> resample;
    SwsContext *scale = nullptr;
};

std::unique_ptr<FilePlayer> FilePlayer::Open(const Setup &setup)
{
    if (setup.path.isEmpty() || !QFileInfo(setup.path).isFile() || !FfmpegLibrary::Get())
        return nullptr;
    auto input = std::make_unique<Input>();
    // The "file:" prefix keeps a name such as "http:..." from naming a protocol, and the white
    // list keeps the demuxer from opening anything else the file refers to.
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(setup.path);
    AVDictionary *options = nullptr;
    ff::av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = ff::avformat_open_input(&input->format, url.constData(), nullptr, &options);
    // Opening takes out the options it used and leaves the others in the dictionary, so it is
    // freed on success and failure alike.
    ff::av_dict_free(&options);
    if (opened < 0 || ff::avformat_find_stream_info(input->format, nullptr) < 0)
        return nullptr;
    const int video =
        ff::av_find_best_stream(input->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio =
        ff::av_find_best_stream(input->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // The index is kept only when the decoder opens: a file with undecodable pictures can still
    // play its sound, and the other way round.
    if (video >= 0 && (input->video = OpenDecoder(input->format->streams[video])))
        input->videoStream = video;
    if (audio >= 0 && (input->audio = OpenDecoder(input->format->streams[audio]))) {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext *resample = nullptr;
        if (ff::swr_alloc_set_opts2(&resample, &mono, AV_SAMPLE_FMT_S16, kSampleRate,
                                    &input->audio->ch_layout, input->audio->sample_fmt,
                                    input->audio->sample_rate, 0, nullptr) == 0 &&
            ff::swr_init(resample) == 0) {
            input->resample.reset(resample);
            input->audioStream = audio;
        } else {
            // Without a working resampler the sound counts as absent; the decoder goes too, so
            // that Run does not feed it.
            ff::swr_free(&resample);
            input->audio.reset();
        }
    }
    if (input->videoStream < 0 && input->audioStream < 0)
        return nullptr;
    return std::unique_ptr<FilePlayer>(new FilePlayer(setup, std::move(input)));
}

FilePlayer::FilePlayer(const Setup &setup, std::unique_ptr<Input> input)
    : m_setup(setup)
    , m_input(std::move(input))
{
    const AVFormatContext *format = m_input->format;
    // 0 stands for an unknown length. The value is set before the thread starts and not changed
    // later, so it is read without the lock.
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        m_duration = double(format->duration) / AV_TIME_BASE;
    if (!m_setup.playback.isNull())
        m_local = std::make_unique<AudioReceiver>(m_setup.mediaId);
    m_origin = Clock::now();
    // Started last, because Run uses the members set above.
    m_thread = std::thread([this] { Run(); });
}

// The join comes before the members are destroyed, since Run uses them until it ends. The wake
// ends a pause or a wait for a due time at once.
FilePlayer::~FilePlayer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

QSize FilePlayer::PictureSize() const
{
    const AVCodecContext *video = m_input->video.get();
    return video ? QSize(video->width, video->height) : QSize();
}

double FilePlayer::Position() const
{
    std::lock_guard lock(m_mutex);
    return m_position;
}

bool FilePlayer::IsPaused() const
{
    std::lock_guard lock(m_mutex);
    return m_paused;
}

void FilePlayer::SetPaused(bool paused)
{
    {
        std::lock_guard lock(m_mutex);
        // Without this return, a repeated call to go on playing would move m_origin back to an
        // older position.
        if (m_paused == paused)
            return;
        m_paused = paused;
        // Playing goes on from the position shown when it stopped.
        if (!paused)
            m_origin = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(m_position));
    }
    m_wake.notify_all();
}

// Only records the target; Run does the seeking, and of several quick calls it takes the last
// target. NaN and infinity become 0, and with an unknown length every seek goes to the start. The
// new position shows at once, and the raised generation ends a wait in WaitUntilDue.
void FilePlayer::Seek(double seconds)
{
    {
        std::lock_guard lock(m_mutex);
        m_seekTo = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0,
                              m_duration > 0 ? m_duration : 0.0);
        m_position = m_seekTo;
        m_atEnd = false;
        ++m_generation;
    }
    m_wake.notify_all();
}

void FilePlayer::SetVolume(int volume)
{
    std::lock_guard lock(m_mutex);
    m_volume = std::clamp(volume, -10000, 0);
}

bool FilePlayer::WaitUntilDue(double seconds, std::uint64_t generation)
{
    std::unique_lock lock(m_mutex);
    // Everything is checked again after each wake, because resuming moves m_origin and with it the
    // due time. With the origin at clock time 100 s, a frame at 2.5 s is due at 102.5 s.
    for (;;) {
        if (m_stop || m_generation != generation)
            return false;
        if (m_paused) {
            m_wake.wait(lock);
            continue;
        }
        const auto due = m_origin + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
        if (Clock::now() >= due)
            return true;
        m_wake.wait_until(lock, due);
    }
}

// Cuts the sound into blocks: 1024 samples go out as 320, 320, 320 and 64.
void FilePlayer::SendPcm(const std::int16_t *samples, int count, double at)
{
    int volume = 0;
    {
        std::lock_guard lock(m_mutex);
        // Copied once, so that the lock is not held while sending. -5000 gives a gain of 0.5, and
        // since SetVolume allows at most 0, scaling cannot leave the 16-bit range.
        volume = m_volume;
    }
    // -10000 is silence, 0 full volume, linear between.
    const double gain = double(10000 + volume) / 10000;
    LoopbackMediaHub &hub = LoopbackService::Instance().Media();
    for (int start = 0; start < count; start += kBlockSamples) {
        const int n = std::min(kBlockSamples, count - start);
        QByteArray block(n * 2, '\0');
        auto *out = reinterpret_cast<std::int16_t *>(block.data());
        for (int i = 0; i < n; ++i)
            out[i] = std::int16_t(std::lround(samples[start + i] * gain));
        LoopbackWire::MediaHeader header;
        header.mediaId = m_setup.mediaId;
        header.kind = LoopbackWire::MediaPcm;
        header.width = std::uint16_t(kSampleRate / 10);
        header.height = 1;
        // A time of 1.5 s becomes 1500; sound without a time (-1) is sent as 0.
        header.timestampMs = std::uint32_t(std::max(0.0, at) * 1000);
        hub.Send(header, block);
        if (m_local)
            hub.Deliver(header, block);
    }
}

void FilePlayer::Run()
{
    Input &in = *m_input;
    std::unique_ptr<AVPacket, PacketFree> packet(ff::av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(ff::av_frame_alloc());
    if (!packet || !frame)
        return;
    std::uint64_t generation = 0;
    double skipUntil = -1;      // after a seek: pictures and sound before the target are dropped
    std::vector<std::int16_t> pcm;

    // Returns false only when a wait was broken off by a stop or a seek; a frame that is merely
    // dropped returns true, so that draining goes on.
    const auto handleFrame = [&](int stream) -> bool {
        const AVStream *s = in.format->streams[stream];
        const double at = Seconds(frame->best_effort_timestamp, s->time_base);
        // A seek lands on a key frame at or before the target. For a target of 10 s and a key
        // frame at 8 s, the frames between are decoded, as later ones build on them, but not
        // shown. The extra millisecond keeps a frame whose time was rounded just below the target.
        if (at >= 0 && at + 0.001 < skipUntil)
            return true;
        if (stream == in.videoStream) {
            const int w = frame->width;
            const int h = frame->height;
            if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
                return true;
            if (at >= 0 && !WaitUntilDue(at, generation))
                return false;
            // Reuses the scaler while size and format stay the same, otherwise frees it and makes
            // another, so the result must replace in.scale.
            in.scale =
                ff::sws_getCachedContext(in.scale, w, h, AVPixelFormat(frame->format), w, h,
                                         AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            QImage image(w, h, QImage::Format_RGB32);
            if (!in.scale || image.isNull())
                return true;
            std::uint8_t *target[1] = {image.bits()};
            const int stride[1] = {int(image.bytesPerLine())};
            ff::sws_scale(in.scale, frame->data, frame->linesize, 0, h, target, stride);
            m_setup.feed->Set(image);
        } else {
            // An upper bound that includes samples the resampler still holds; the number really
            // written is `got`.
            const int room = ff::swr_get_out_samples(in.resample.get(), frame->nb_samples);
            if (room <= 0)
                return true;
            pcm.resize(std::size_t(room));
            std::uint8_t *out[1] = {reinterpret_cast<std::uint8_t *>(pcm.data())};
            const int got = ff::swr_convert(in.resample.get(), out, room,
                                            const_cast<const std::uint8_t **>(frame->extended_data),
                                            frame->nb_samples);
            if (got <= 0)
                return true;
            // Sound goes out a little ahead of its time, so that playback never runs dry.
            if (at >= 0 && !WaitUntilDue(std::max(0.0, at - 0.1), generation))
                return false;
            SendPcm(pcm.data(), got, at);
        }
        if (at >= 0) {
            std::lock_guard lock(m_mutex);
            // A frame that got through just before a seek must not overwrite the position Seek has
            // set. The maximum keeps the position from stepping back when sound, sent up to 0.1 s
            // early, is ahead of the pictures.
            if (m_generation == generation)
                m_position = std::max(m_position, std::min(at, m_duration > 0 ? m_duration : at));
        }
        return true;
    };

    // Takes out every frame the decoder has ready, since one packet can yield none or several.
    // False means that the rest is to be left alone.
    const auto drain = [&](AVCodecContext *codec, int stream) -> bool {
        while (ff::avcodec_receive_frame(codec, frame.get()) == 0) {
            const bool go = handleFrame(stream);
            ff::av_frame_unref(frame.get());
            if (!go)
                return false;
        }
        return true;
    };

    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_stop)
                return;
            if (m_seekTo >= 0) {
                const double target = m_seekTo;
                m_seekTo = -1;
                generation = m_generation;
                // Seeking reads the file and may take long, so Position and the setters are not
                // kept waiting for it.
                lock.unlock();
                // With stream -1 the target is in units of AV_TIME_BASE: 2.5 s becomes 2500000.
                ff::av_seek_frame(in.format, -1, std::int64_t(target * AV_TIME_BASE),
                                  AVSEEK_FLAG_BACKWARD);
                // Drops what the decoders hold from the old place. It also makes them take packets
                // again after the end of the file, where they were drained.
                if (in.video)
                    ff::avcodec_flush_buffers(in.video.get());
                if (in.audio)
                    ff::avcodec_flush_buffers(in.audio.get());
                skipUntil = target;
                lock.lock();
                // Set after the seek, so that the time it took does not make the first frames
                // late.
                m_origin = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(target));
                continue;
            }
            if (m_atEnd) {
                // Pausing or resuming wakes the thread too, but only a stop or a seek ends this
                // wait.
                m_wake.wait(lock, [this] { return m_stop || m_seekTo >= 0; });
                continue;
            }
            generation = m_generation;
        }
        const int read = ff::av_read_frame(in.format, packet.get());
        // A read error is handled like the end of the file.
        if (read < 0) {
            // The last pictures and sound still in the decoders, then the end.
            for (auto [codec, stream] : {std::pair{in.video.get(), in.videoStream},
                                         std::pair{in.audio.get(), in.audioStream}}) {
                // A null packet tells the decoder that no more input comes, and it gives out the
                // frames it held back.
                if (codec && ff::avcodec_send_packet(codec, nullptr) >= 0)
                    drain(codec, stream);
            }
            HWND window = nullptr;
            {
                std::lock_guard lock(m_mutex);
                // A seek during the last frames cancels the end: nothing is announced, and the
                // next turn of the loop serves the seek.
                if (m_generation != generation || m_stop)
                    continue;
                m_atEnd = true;
                if (m_duration > 0)
                    m_position = m_duration;
                window = m_setup.notifyWindow;
            }
            if (IMediaWindowHost *host = StandInHost::Instance().WindowHost(); host && window)
                host->PostNotify(window, m_setup.notifyMessage, 1, 0);
            continue;
        }
        const int stream = packet->stream_index;
        AVCodecContext *codec = stream == in.videoStream   ? in.video.get()
                                : stream == in.audioStream ? in.audio.get()
                                                           : nullptr;
        if (codec && ff::avcodec_send_packet(codec, packet.get()) >= 0)
            drain(codec, stream);
        // Each packet read holds a reference to its data, also one from a stream that is not
        // played.
        ff::av_packet_unref(packet.get());
    }
}
