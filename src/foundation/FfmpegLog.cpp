#include "foundation/FfmpegLog.h"

#include "foundation/Log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QByteArray>

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace {

using FormatLine = int (*)(void *, int, const char *, va_list, char *, int, int *);

std::atomic<FormatLine> g_formatLine{nullptr};

void FfmpegCallback(void *object, int level, const char *format, va_list args)
{
    if (level > AV_LOG_WARNING)
        return;
    const FormatLine formatLine = g_formatLine.load();
    if (!formatLine)
        return;
    // A message may come in pieces; each piece is a line of its own here.
    thread_local int printPrefix = 1;
    char line[1024];
    va_list copy;
    va_copy(copy, args);
    formatLine(object, level, format, copy, line, int(sizeof line), &printPrefix);
    va_end(copy);
    std::size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        line[--length] = '\0';
    if (length > 0)
        QV_LOG_WARN("ffmpeg: %s", line);
}

// Whether a library of that file name (or of a longer version of it) is in the process. dlopen
// with RTLD_NOLOAD answers too, but for a library that is not there it searches the library
// path's files under the loader's lock, which the start's threads hold while they load the module
// libraries: the UI thread waited for them at every module library it loaded.
bool IsLoaded(const QByteArray &fileName)
{
    struct Search {
        const QByteArray *fileName;
        bool found;
    } search{&fileName, false};
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto *search = static_cast<Search *>(data);
            const char *slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
            const QByteArrayView base(slash ? slash + 1 : "");
            const QByteArray &name = *search->fileName;
            if (base == name || (base.startsWith(name) && base.at(name.size()) == '.')) {
                search->found = true;
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

} // namespace

namespace QvLog {

bool RouteFfmpegLog()
{
    static std::mutex mutex;
    static bool routed = false;
    const std::lock_guard<std::mutex> lock(mutex);
    if (routed)
        return true;
    const QByteArray name = "libavutil.so." + QByteArray::number(LIBAVUTIL_VERSION_MAJOR);
    if (!IsLoaded(name))
        return false;
    // Only a libavutil that someone else loaded; the handle keeps it for the process.
    void *avutil = dlopen(name.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!avutil)
        return false;
    auto setCallback = reinterpret_cast<void (*)(void (*)(void *, int, const char *, va_list))>(
        dlsym(avutil, "av_log_set_callback"));
    auto setLevel = reinterpret_cast<void (*)(int)>(dlsym(avutil, "av_log_set_level"));
    auto formatLine = reinterpret_cast<FormatLine>(dlsym(avutil, "av_log_format_line2"));
    if (!setCallback || !setLevel || !formatLine) {
        QV_LOG_WARN("libavutil without its log functions: FFmpeg's messages stay on stderr");
        dlclose(avutil);
        routed = true;
        return false;
    }
    g_formatLine.store(formatLine);
    setLevel(AV_LOG_WARNING);
    setCallback(&FfmpegCallback);
    routed = true;
    return true;
}

} // namespace QvLog
