#pragma once

#include <log4cpp/Category.hh>
#include <log4cpp/LayoutAppender.hh>
#include <log4cpp/PatternLayout.hh>

#include <QString>
#include <QStringList>

#include <mutex>
#include <string>
#include <vector>

// Collects the lines that the program logs while it lives. Lines may come from any thread while
// the test reads them.
class LogCapture
{
public:
    LogCapture()
        : m_category(log4cpp::Category::getInstance("QVClient"))
        , m_appender(new LineAppender())
        , m_oldPriority(m_category.getPriority())
    {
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

    // Every line, "PRIORITY message", each ended by a new line.
    std::string Text() const
    {
        std::string text;
        for (const std::string &line : m_appender->Lines())
            text += line + '\n';
        return text;
    }

    QStringList Lines() const
    {
        QStringList lines;
        for (const std::string &line : m_appender->Lines())
            lines << QString::fromStdString(line);
        return lines;
    }

    bool Contains(const QString &text) const
    {
        for (const QString &line : Lines()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

private:
    // log4cpp's own queue appender is read while other threads append to it; this one locks.
    class LineAppender : public log4cpp::LayoutAppender
    {
    public:
        LineAppender()
            : log4cpp::LayoutAppender("capture")
        {
            auto *layout = new log4cpp::PatternLayout();
            layout->setConversionPattern("%p %m");
            setLayout(layout);    // the appender owns the layout
        }
        std::vector<std::string> Lines() const
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            return m_lines;
        }
        void close() override {}

    protected:
        void _append(const log4cpp::LoggingEvent &event) override
        {
            std::string line = _getLayout().format(event);
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(std::move(line));
        }

    private:
        mutable std::mutex m_mutex;
        std::vector<std::string> m_lines;
    };

    log4cpp::Category &m_category;
    LineAppender *m_appender;
    log4cpp::Priority::Value m_oldPriority;
};
