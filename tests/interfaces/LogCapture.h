#pragma once

#include <log4cpp/Category.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <string>

// Collects the lines that the program logs while it lives.
class LogCapture
{
public:
    LogCapture()
        : m_category(log4cpp::Category::getInstance("QVClient"))
        , m_appender(new log4cpp::StringQueueAppender("capture"))
        , m_oldPriority(m_category.getPriority())
    {
        auto *layout = new log4cpp::PatternLayout();
        layout->setConversionPattern("%p %m%n");
        m_appender->setLayout(layout);
        m_category.addAppender(m_appender);    // the category owns the appender
        m_category.setPriority(log4cpp::Priority::DEBUG);
    }
    ~LogCapture()
    {
        m_category.setPriority(m_oldPriority);
        m_category.removeAppender(m_appender);
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::string Text() const
    {
        std::string text;
        auto queue = m_appender->getQueue();
        while (!queue.empty()) {
            text += queue.front();
            queue.pop();
        }
        return text;
    }

private:
    log4cpp::Category &m_category;
    log4cpp::StringQueueAppender *m_appender;
    log4cpp::Priority::Value m_oldPriority;
};
