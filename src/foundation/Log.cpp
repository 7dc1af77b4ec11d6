#include "foundation/Log.h"

#include <log4cpp/Category.hh>

#include <atomic>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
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

// "[file:line] <" into buffer (what snprintf would write, without parsing a format for it).
int FormatPrefix(char *buffer, std::size_t size, const char *file, int line)
{
    char number[16];
    const auto [end, error] = std::to_chars(number, number + sizeof number, line);
    const std::size_t fileLength = std::strlen(file);
    const std::size_t numberLength = std::size_t(end - number);
    const std::size_t length = fileLength + numberLength + 5;
    if (error != std::errc() || length >= size)
        return std::snprintf(buffer, size, "[%s:%d] <", file, line);
    char *out = buffer;
    *out++ = '[';
    std::memcpy(out, file, fileLength);
    out += fileLength;
    *out++ = ':';
    std::memcpy(out, number, numberLength);
    out += numberLength;
    *out++ = ']';
    *out++ = ' ';
    *out++ = '<';
    *out = '\0';
    return int(length);
}

// "[file:line] <text>", formatted once into a stack buffer when the line fits (nearly always).
std::string FormatLine(const char *file, int line, const char *format, va_list args)
{
    char buffer[1024];
    const int prefix = FormatPrefix(buffer, sizeof buffer, file, line);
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

// log4cpp deletes its categories when the process ends, and objects destroyed after that (a
// server kept for the process's life) still log: the category is looked up once, and by name
// again on every line once log4cpp's registry is gone.
std::atomic<bool> g_registryGone{false};

struct CachedCategory
{
    // log4cpp's registry is made by the first look-up, before this object is complete, so this
    // object is destroyed first, when the process ends.
    CachedCategory() : category(&log4cpp::Category::getInstance("QVClient")) {}
    ~CachedCategory() { g_registryGone.store(true); }
    log4cpp::Category *category;
};

log4cpp::Category &TheCategory()
{
    static const CachedCategory cached;
    if (g_registryGone.load(std::memory_order_relaxed))
        return log4cpp::Category::getInstance("QVClient");
    return *cached.category;
}
} // namespace

bool Enabled(Level level)
{
    return TheCategory().isPriorityEnabled(priorityOf(level));
}

void Write(Level level, const char *file, int line, const char *format, ...)
{
    log4cpp::Category &category = TheCategory();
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
