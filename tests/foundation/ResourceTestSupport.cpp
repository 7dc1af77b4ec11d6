#include "ResourceTestSupport.h"

#include "common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>

#include <log4cpp/PatternLayout.hh>

QString MakeBundle(const QString &dir, const QString &name, const QMap<QString, QByteArray> &files)
{
    const QString src = dir + u'/' + name + QStringLiteral(".src");
    QDir().mkpath(src);
    QByteArray qrc = "<RCC><qresource prefix=\"/\">\n";
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString rel = it.key().mid(1);
        const QString path = src + u'/' + rel;
        QDir().mkpath(QFileInfo(path).path());
        if (!TestSupport::WriteFile(path, it.value()))
            return {};
        qrc += "<file>" + rel.toUtf8() + "</file>\n";
    }
    qrc += "</qresource></RCC>\n";
    const QString qrcPath = src + QStringLiteral("/bundle.qrc");
    if (!TestSupport::WriteFile(qrcPath, qrc))
        return {};
    const QString out = dir + u'/' + name;
    const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)
                        + QStringLiteral("/rcc");
    QProcess process;
    process.start(rcc, {QStringLiteral("--binary"), QStringLiteral("-o"), out, qrcPath});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return out;
}

QByteArray PngBytes(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

LogCapture::LogCapture()
    : m_appender(new log4cpp::StringQueueAppender("capture"))
{
    auto *layout = new log4cpp::PatternLayout();
    layout->setConversionPattern("%p %m");
    m_appender->setLayout(layout);
    log4cpp::Category &category = log4cpp::Category::getInstance("QVClient");
    m_savedPriority = category.getPriority();
    category.setPriority(log4cpp::Priority::DEBUG);
    category.addAppender(m_appender);
}

LogCapture::~LogCapture()
{
    log4cpp::Category &category = log4cpp::Category::getInstance("QVClient");
    category.removeAppender(m_appender); // deletes it
    category.setPriority(m_savedPriority);
}

QStringList LogCapture::Lines() const
{
    QStringList lines;
    auto queue = m_appender->getQueue(); // a copy
    while (!queue.empty()) {
        lines << QString::fromStdString(queue.front());
        queue.pop();
    }
    return lines;
}

bool LogCapture::Contains(const QString &text) const
{
    for (const QString &line : Lines()) {
        if (line.contains(text))
            return true;
    }
    return false;
}
