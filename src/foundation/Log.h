#pragma once

// Every log line of the program goes to the log4cpp category "QVClient" as
// "[file:line] <text>". Formats are printf formats over narrow UTF-8 text.

namespace QvLog {

enum class Level { Debug, Info, Warn, Fatal };

// Whether lines of the level reach the log: QV_LOG asks before it evaluates its arguments, so
// that a line the configuration leaves out costs neither its text nor its formatting.
bool Enabled(Level level);

void Write(Level level, const char *file, int line, const char *format, ...)
    __attribute__((format(printf, 4, 5)));

// The source file name without its directories.
constexpr const char *BaseName(const char *path)
{
    const char *name = path;
    for (const char *p = path; *p; ++p) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}

} // namespace QvLog

#define QV_LOG(level, ...)                                                                        \
    (::QvLog::Enabled(level)                                                                      \
         ? ::QvLog::Write(level, ::QvLog::BaseName(__FILE__), __LINE__, __VA_ARGS__)              \
         : void())
#define QV_LOG_DEBUG(...) QV_LOG(::QvLog::Level::Debug, __VA_ARGS__)
#define QV_LOG_INFO(...) QV_LOG(::QvLog::Level::Info, __VA_ARGS__)
#define QV_LOG_WARN(...) QV_LOG(::QvLog::Level::Warn, __VA_ARGS__)
#define QV_LOG_FATAL(...) QV_LOG(::QvLog::Level::Fatal, __VA_ARGS__)
