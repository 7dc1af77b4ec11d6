/*
 * Makes input for the resource tests. MakeBundle writes the given files and a .qrc list of them to
 * disk and has Qt's rcc pack them into one binary bundle, while PngBytes encodes a one-colour
 * picture in memory.
 */
#include "ResourceTestSupport.h"

#include "common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>


QString MakeBundle(const QString &dir, const QString &name, const QMap<QString, QByteArray> &files)
{
    const QString src = dir + u'/' + name + QStringLiteral(".src");
    QDir().mkpath(src);
    QByteArray qrc = "<RCC><qresource prefix=\"/\">\n";
    for (auto it = files.begin(); it != files.end(); ++it) {
        // The first character of a key is dropped, so each key must begin with a slash. The prefix
        // "/" in the .qrc puts it back for look-ups.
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
    // An rcc that does not start or runs beyond 30 seconds also ends here.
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
