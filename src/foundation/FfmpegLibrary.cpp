/*
 * Loads FFmpeg's shared libraries at run time and fills one table of function pointers shared by
 * its callers. Get runs Load once and keeps the result, null included, so a failed load is not
 * tried again. LoadInBackground runs the same Get on a thread; a caller that arrives meanwhile
 * waits for it, because a static's initialization is thread-safe.
 */
#include "foundation/FfmpegLibrary.h"

#include "foundation/FfmpegLog.h"
#include "foundation/Log.h"

#include <QLibrary>

#include <thread>

namespace {

// resolve loads the library if needed and gives null when the library or the symbol is missing.
template <typename F> bool Resolve(QLibrary &library, const char *name, F &function)
{
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

const FfmpegLibrary *Load()
{
    // The major versions come from the headers compiled against, so the loaded functions match
    // their declarations. Static, because the table is used after Load returns.
    static QLibrary avutil(QStringLiteral("avutil"), LIBAVUTIL_VERSION_MAJOR);
    static QLibrary avcodec(QStringLiteral("avcodec"), LIBAVCODEC_VERSION_MAJOR);
    static QLibrary avformat(QStringLiteral("avformat"), LIBAVFORMAT_VERSION_MAJOR);
    static QLibrary swscale(QStringLiteral("swscale"), LIBSWSCALE_VERSION_MAJOR);
    static QLibrary swresample(QStringLiteral("swresample"), LIBSWRESAMPLE_VERSION_MAJOR);
    static FfmpegLibrary functions;
    bool ok = true;
// With &= the remaining names are still tried after a miss, so the warning below can show each
// library's own error.
#define QV_FFMPEG_AVUTIL_ONE(name) ok &= Resolve(avutil, #name, functions.name);
#define QV_FFMPEG_AVCODEC_ONE(name) ok &= Resolve(avcodec, #name, functions.name);
#define QV_FFMPEG_AVFORMAT_ONE(name) ok &= Resolve(avformat, #name, functions.name);
#define QV_FFMPEG_SWSCALE_ONE(name) ok &= Resolve(swscale, #name, functions.name);
#define QV_FFMPEG_SWRESAMPLE_ONE(name) ok &= Resolve(swresample, #name, functions.name);
    QV_FFMPEG_AVUTIL(QV_FFMPEG_AVUTIL_ONE)
    QV_FFMPEG_AVCODEC(QV_FFMPEG_AVCODEC_ONE)
    QV_FFMPEG_AVFORMAT(QV_FFMPEG_AVFORMAT_ONE)
    QV_FFMPEG_SWSCALE(QV_FFMPEG_SWSCALE_ONE)
    QV_FFMPEG_SWRESAMPLE(QV_FFMPEG_SWRESAMPLE_ONE)
#undef QV_FFMPEG_AVUTIL_ONE
#undef QV_FFMPEG_AVCODEC_ONE
#undef QV_FFMPEG_AVFORMAT_ONE
#undef QV_FFMPEG_SWSCALE_ONE
#undef QV_FFMPEG_SWRESAMPLE_ONE
    if (!ok) {
        QV_LOG_WARN("FFmpeg's libraries cannot be loaded: %s %s %s %s %s",
                    qUtf8Printable(avutil.errorString()), qUtf8Printable(avcodec.errorString()),
                    qUtf8Printable(avformat.errorString()), qUtf8Printable(swscale.errorString()),
                    qUtf8Printable(swresample.errorString()));
        // A table with gaps is not handed out: callers get null or every function.
        return nullptr;
    }
    // FFmpeg's messages go to our log from the first one on.
    QvLog::RouteFfmpegLog();
    return &functions;
}

} // namespace

const FfmpegLibrary *FfmpegLibrary::Get()
{
    static const FfmpegLibrary *const loaded = Load();
    return loaded;
}

// The thread is a static, so calling this again starts no second one.
void FfmpegLibrary::LoadInBackground()
{
    // Joined when the process ends (a load under way is finished first).
    static std::jthread loader([] { Get(); });
}
