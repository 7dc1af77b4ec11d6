#include "MediaFileProbe.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

struct InputCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

struct DictionaryFree
{
    void operator()(AVDictionary *dictionary) const { av_dict_free(&dictionary); }
};

} // namespace

bool MediaFileProbe::CanPlay(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // The "file:" prefix keeps a name such as "http:..." or "concat:..." from naming a protocol,
    // and the white list keeps the demuxer from opening anything else the file refers to.
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    AVDictionary *rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    AVFormatContext *raw = nullptr;
    const int opened = avformat_open_input(&raw, url.constData(), nullptr, &rawOptions);
    std::unique_ptr<AVDictionary, DictionaryFree> options(rawOptions);
    if (opened < 0)
        return false;
    std::unique_ptr<AVFormatContext, InputCloser> input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return false;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters *codec = input->streams[i]->codecpar;
        const bool media = codec->codec_type == AVMEDIA_TYPE_VIDEO
                           || codec->codec_type == AVMEDIA_TYPE_AUDIO;
        if (media && avcodec_find_decoder(codec->codec_id))
            return true;
    }
    return false;
}
