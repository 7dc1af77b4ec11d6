#include "foundation/Log.h"
#include "foundation/LogConfig.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// The client's category writing to "QVClient.log" in a data directory of its own, with the
// caller's thread and the priority before each message.
class LogToFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(
            TestSupport::WriteFile(m_dir.filePath(QStringLiteral("log4cpp2.properties")),
                                   "log4cpp.rootCategory=ERROR\n"
            "log4cpp.category.QVClient=DEBUG, file\n"
                                   "log4cpp.additivity.QVClient=false\n"
                                   "log4cpp.appender.file=RollingFileAppender\n"
                                   "log4cpp.appender.file.fileName=QVClient.log\n"
                                   "log4cpp.appender.file.maxFileSize=104857600\n"
                                   "log4cpp.appender.file.layout=PatternLayout\n"
                                   "log4cpp.appender.file.layout.ConversionPattern=%t|%p|%m%n\n"));
        ASSERT_TRUE(Configure());
    }
    void TearDown() override { QvLog::Shutdown(); }

    bool Configure() { return QvLog::Configure(m_dir.path() + QLatin1Char('/')); }

    // The lines of the log file as it is now.
    QStringList Lines() const
    {
        const QString text = QString::fromUtf8(
            TestSupport::ReadFile(m_dir.filePath(QStringLiteral("QVClient.log"))));
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
};

std::string ThreadName()
{
    // As log4cpp names the thread that logs.
    return std::to_string(static_cast<unsigned long>(pthread_self()));
}

} // namespace

// Several threads log at once, some lines longer than a formatting buffer: every line arrives
// whole, marked with the thread that logged it, and each thread's lines in the order logged.
TEST_F(LogToFile, LinesOfSeveralThreadsArriveWholeAndInOrder)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    const std::string longText(3000, 'x');
    std::vector<std::string> names(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            names[t] = ThreadName();
            for (int i = 0; i < kLines; ++i)
                QV_LOG_INFO("thread %d line %d %s%%", t, i, i % 50 == 0 ? longText.c_str() : "-");
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QvLog::Flush();

    const QRegularExpression form(QStringLiteral(
        R"(^(\d+)\|INFO\|\[LogTest\.cpp:\d+\] <thread (\d) line (\d+) (-|x{3000})%>$)"));
    std::map<int, int> next;
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), kThreads * kLines);
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = form.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.left(200).toStdString();
        const int t = match.captured(2).toInt();
        const int i = match.captured(3).toInt();
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(match.captured(1).toStdString(), names[t]);
        EXPECT_EQ(i, next[t]) << "thread " << t;
        EXPECT_EQ(match.captured(4).size() > 1, i % 50 == 0);
        next[t] = i + 1;
    }
}

// After each of these, every line logged before it is in the file.
TEST_F(LogToFile, LinesLoggedBeforeAreInTheFile)
{
    constexpr int kLines = 2000;
    struct Case
    {
        const char *name;
        std::function<void()> call;
        bool logsFatal; // the call logs a line of its own
    };
    const Case cases[] = {
        {"Flush", [] { QvLog::Flush(); }, false},
        {"a FATAL line", [] { QV_LOG_FATAL("the end"); }, true},
        {"Shutdown", [] { QvLog::Shutdown(); }, false},
        {"configuring again", [this] { EXPECT_TRUE(Configure()); }, false},
    };
    int inFile = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Configure()); // again: the file grows on
        for (int i = 0; i < kLines; ++i)
            QV_LOG_DEBUG("%s %d", c.name, i);
        c.call();
        inFile += kLines;

        const QStringList lines = Lines();
        ASSERT_EQ(lines.size(), inFile + (c.logsFatal ? 1 : 0));
        EXPECT_TRUE(
            lines.at(inFile - 1)
                .endsWith(QStringLiteral("<%1 %2>").arg(QLatin1String(c.name)).arg(kLines - 1)))
            << lines.at(inFile - 1).toStdString();
        if (c.logsFatal) {
            EXPECT_TRUE(lines.last().contains(QLatin1String("|FATAL|[LogTest.cpp:")))
                << lines.last().toStdString();
            EXPECT_TRUE(lines.last().endsWith(QLatin1String("<the end>")));
            ++inFile;
        }
    }
}

// The writer starts on its own after a configuration: a line reaches the file without anyone
// waiting for it.
TEST_F(LogToFile, ALineReachesTheFileUnasked)
{
    QV_LOG_INFO("unasked");
    EXPECT_TRUE(TestSupport::WaitFor([this] { return Lines().size() == 1; }, 20000));
    EXPECT_TRUE(Lines().value(0).endsWith(QLatin1String("<unasked>")));
}

// A line of a level the configuration leaves out costs nothing: its arguments are not even
// evaluated. A line that is written evaluates them once.
TEST_F(LogToFile, ALineLeftOutEvaluatesNoArgument)
{
    const QString path = m_dir.filePath(QStringLiteral("log4cpp2.properties"));
    QByteArray config = TestSupport::ReadFile(path);
    config.replace("QVClient=DEBUG", "QVClient=INFO");
    ASSERT_TRUE(TestSupport::WriteFile(path, config));
    ASSERT_TRUE(Configure());
    int evaluated = 0;
    const auto count = [&evaluated] { return ++evaluated; };
    QV_LOG_DEBUG("left out %d", count());
    EXPECT_EQ(evaluated, 0);
    QV_LOG_INFO("written %d", count());
    EXPECT_EQ(evaluated, 1);
    QvLog::Flush();
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QLatin1String("|INFO|[LogTest.cpp:")))
        << lines.first().toStdString();
    EXPECT_TRUE(lines.first().endsWith(QLatin1String("<written 1>")));
}
