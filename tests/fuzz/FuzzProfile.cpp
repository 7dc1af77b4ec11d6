#include "platform/Profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

// An INI file of any bytes: reading never fails, and a write of a new section keeps every
// byte of the file that was there (for the files whose text survives decoding: UTF-8 without
// a byte-order mark) and reads back as written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path =
        QDir::tempPath() + QStringLiteral("/qvfuzz-profile-%1.ini").arg(::getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(input);
    }
    const QString section = QStringLiteral("qvfuzz");
    const QString key = QStringLiteral("probe");
    for (const QString &name : Profile::GetPrivateProfileSectionNames(path)) {
        for (const QString &k : Profile::GetPrivateProfileKeys(name, path))
            Profile::GetPrivateProfileString(name, k, QString(), path);
        Profile::GetPrivateProfileInt(name, QStringLiteral("n"), 0, path);
    }
    const bool written = Profile::WritePrivateProfileString(section, key, QStringLiteral("1"), path);
    if (!written || Profile::GetPrivateProfileString(section, key, QString(), path)
                        != QLatin1String("1"))
        std::abort();

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(input);
    const bool plain = !utf8.hasError() && !input.startsWith("\xEF\xBB\xBF")
                       && !input.contains('\0') && !text.contains(section, Qt::CaseInsensitive);
    if (plain) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.readAll().startsWith(input))
            std::abort();
    }
    QFile::remove(path);
    return 0;
}
