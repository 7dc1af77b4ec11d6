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

// "[file:line] <text>", formatted once into a stack buffer when the line fits (nearly always).
std::string FormatLine(const char *file, int line, const char *format, va_list args)
{
    char buffer[1024];
    const int prefix = std::snprintf(buffer, sizeof buffer, "[%s:%d] <", file, line);
    if (prefix < 0)
        return std::string();
    if (std::size_t(prefix) < sizeof buffer) {
        va_list copy;
        va_copy(copy, args);
        const std::size_t room = sizeof buffer - std::size_t(prefix);
        const int length = std::vsnprintf(buffer + prefix, room, format, copy);
        va_end(copy);
        if (length < 0)
            return std::string(buffer, std::size_t(prefix)) + '>';
        if (std::size_t(length) < room) {
            std::string text;
            text.reserve(std::size_t(prefix + length) + 1);
            text.append(buffer, std::size_t(prefix + length));
            text += '>';
            return text;
        }
    }
    // A long line: measured, then formatted into its own string.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    const std::size_t textLength = length > 0 ? std::size_t(length) : 0;
    std::string text(std::size_t(prefix) + textLength, '\0');
    std::snprintf(text.data(), std::size_t(prefix) + 1, "[%s:%d] <", file, line);
    if (textLength > 0)
        std::vsnprintf(text.data() + prefix, textLength + 1, format, args);
    text += '>';
    return text;
}
} // namespace

void Write(Level level, const char *file, int line, const char *format, ...)
{
    // Looked up on every line: log4cpp deletes its categories when the process ends, and
    // objects destroyed after that (a server kept for the process's life) still log.
    log4cpp::Category &category = log4cpp::Category::getInstance("QVClient");
    const auto priority = priorityOf(level);
    if (!category.isPriorityEnabled(priority))
        return;

    va_list args;
    va_start(args, format);
    const std::string text = FormatLine(file, line, format, args);
    va_end(args);
    category.log(priority, text);
}

} // namespace QvLog
