#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

#include <log4cpp/Category.hh>
#include <log4cpp/StringQueueAppender.hh>

// Builds a resource bundle (rcc --binary) from files given as path -> bytes, in dir.
// Returns the bundle's path, or an empty string when rcc fails.
QString MakeBundle(const QString &dir, const QString &name, const QMap<QString, QByteArray> &files);

// A PNG of the given size and colour.
QByteArray PngBytes(int w, int h, QRgb colour);

// Collects the lines of the "QVClient" log category while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList Lines() const;
    bool Contains(const QString &text) const;

private:
    log4cpp::StringQueueAppender *m_appender; // owned by the category while attached
    log4cpp::Priority::Value m_savedPriority;
};
