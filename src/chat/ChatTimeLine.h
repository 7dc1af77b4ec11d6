#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// When the chat history gets a time line: before a notice or a received line, when 3 minutes
// or more (whole minutes) have passed since the last one. The first one is always due.
class CChatTimeLine
{
public:
    // Seconds since the epoch; the wall clock when empty.
    using Clock = std::function<int64_t()>;

    explicit CChatTimeLine(Clock clock = {});

    // The time line's text when one is due (the stored time becomes now), else a null string.
    QString Take();

private:
    int64_t Now() const;

    Clock m_clock;
    int64_t m_nLast = 0;
};
