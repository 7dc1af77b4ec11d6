#include "foundation/Log.h"

#include <log4cpp/Category.hh>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace QvLog {

namespace {
log4cpp::Priority::Value priorityOf(Level level)
{
    switch (level) {
    case Level::Debug:
        return log4cpp::Priority::DEBUG;
    case Level::Info:
        return log4cpp::Priority::INFO;
    case Level::Warn:
        return log4cpp::Priority::WARN;
    case Level::Fatal:
        return log4cpp::Priority::FATAL;
    }
    return log4cpp::Priority::INFO;
}
} // namespace

void Write(Level level, const char *file, int line, const char *format, ...)
{
    log4cpp::Category &category = log4cpp::Category::getInstance("QVClient");
    const auto priority = priorityOf(level);
    if (!category.isPriorityEnabled(priority))
        return;

    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? std::size_t(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);

    category.log(priority, "[%s:%d] <%s>", file, line, text.c_str());
}

} // namespace QvLog
