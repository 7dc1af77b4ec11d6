#include "foundation/LogConfig.h"

#include "foundation/CrashHandler.h"
#include "foundation/LogQueueAppender.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <log4cpp/Category.hh>
#include <log4cpp/FileAppender.hh>
#include <log4cpp/PropertyConfigurator.hh>

#include <cstdio>

namespace {

// The file name a file appender was made with (log4cpp keeps it to itself).
struct FileNameOf : log4cpp::FileAppender
{
    static const std::string &Of(const log4cpp::FileAppender &appender)
    {
        return appender.*(&FileNameOf::_fileName);
    }
};

// The file of the category's first file appender, absolute; empty when it writes to none.
QString FirstLogFile(const log4cpp::Category &category, const QString &dataDir)
{
    const log4cpp::AppenderSet appenders = category.getAllAppenders();
    for (log4cpp::Appender *appender : appenders) {
        if (const auto *file = dynamic_cast<const log4cpp::FileAppender *>(appender)) {
            return QDir(dataDir).absoluteFilePath(
                QFile::decodeName(QByteArray::fromStdString(FileNameOf::Of(*file))));
        }
    }
    return QString();
}

} // namespace

namespace QvLog {

bool Configure(const QString &dataDir)
{
    if (dataDir.isEmpty())
        return false;
    const bool detailed = QFileInfo(Paths::Combine(dataDir, QStringLiteral("loglog"))).isFile();
    const QString file = detailed ? QStringLiteral("log4cpp.properties")
                                  : QStringLiteral("log4cpp2.properties");

    const QString saved = QDir::currentPath();
    QDir::setCurrent(dataDir);
    bool ok = QFileInfo::exists(file);
    if (ok) {
        // The lines queued for the configuration that is replaced go to its files first.
        LogQueueAppender::Uninstall(log4cpp::Category::getInstance("QVClient"));
        try {
            log4cpp::PropertyConfigurator::configure(QFile::encodeName(file).toStdString());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "log configuration %s: %s\n", qPrintable(file), e.what());
            ok = false;
        }
    }
    QDir::setCurrent(saved);
    if (ok) {
        // The crash handler writes its last line to the file itself, without the logger.
        CrashHandler::SetLogFile(FirstLogFile(log4cpp::Category::getInstance("QVClient"), dataDir));
        // The writer's thread is started on a thread of the pool: the start-up loads the module
        // libraries meanwhile, and a thread started then waits for the dynamic loader (3 to 6 ms
        // that the UI thread waited here). Lines are queued until it runs.
        LogQueueAppender::Install(log4cpp::Category::getInstance("QVClient"),
                                  LogQueueAppender::WriterStart::Later);
        QThreadPool::globalInstance()->start([] { LogQueueAppender::StartInstalledWriter(); });
    }
    return ok;
}

void Flush()
{
    LogQueueAppender::FlushInstalled();
}

void Shutdown()
{
    LogQueueAppender::Uninstall(log4cpp::Category::getInstance("QVClient"));
    log4cpp::Category::shutdown();
}

} // namespace QvLog
