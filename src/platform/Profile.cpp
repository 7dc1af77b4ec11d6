#include "platform/Profile.h"

#include "platform/ProfileDocument.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>

namespace {

// Serialises every read-modify-write of a profile file in the process. Reads need no lock:
// a write replaces the file in one rename, so a reader sees the old or the new file.
QMutex s_writeMutex;

enum class LoadResult { Loaded, Missing, Failed };

LoadResult load(const QString &fileName, ProfileDocument &doc)
{
    if (fileName.isEmpty())
        return LoadResult::Failed;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? LoadResult::Failed : LoadResult::Missing;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Failed;
    doc = ProfileDocument::fromBytes(bytes);
    return LoadResult::Loaded;
}

bool save(const QString &fileName, const ProfileDocument &doc)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = doc.toBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Names and values that would not read back as written.
bool isWritable(const QString &section, const QString &key, const QString &value)
{
    const QString keyName = key.trimmed();
    if (keyName.isEmpty() || keyName.contains(u'=') || keyName.startsWith(u';') ||
        keyName.startsWith(u'#') || keyName.startsWith(u'[') || hasLineBreak(keyName)) {
        return false;
    }
    return !section.contains(u']') && !hasLineBreak(section) && !hasLineBreak(value);
}

// The leading decimal digits of text with an optional sign, clamped to the int range.
std::optional<int> leadingInt(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    constexpr qint64 kCap = qint64(INT_MAX) + 1;
    qint64 magnitude = 0;
    bool anyDigit = false;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        anyDigit = true;
        magnitude = std::min(magnitude * 10 + (text.at(i).unicode() - u'0'), kCap);
    }
    if (!anyDigit)
        return std::nullopt;
    if (negative)
        return int(-magnitude); // -kCap is INT_MIN
    return int(std::min(magnitude, qint64(INT_MAX)));
}

} // namespace

namespace Profile {

QString GetPrivateProfileString(const QString &section, const QString &key,
                                const QString &defaultValue, const QString &fileName)
{
    ProfileDocument doc;
    if (load(fileName, doc) != LoadResult::Loaded)
        return defaultValue;
    return doc.value(section, key).value_or(defaultValue);
}

int GetPrivateProfileInt(const QString &section, const QString &key, int defaultValue,
                         const QString &fileName)
{
    ProfileDocument doc;
    if (load(fileName, doc) != LoadResult::Loaded)
        return defaultValue;
    const std::optional<QString> value = doc.value(section, key);
    if (!value)
        return defaultValue;
    return leadingInt(*value).value_or(defaultValue);
}

bool WritePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &fileName)
{
    if (!isWritable(section, key, value))
        return false;
    QMutexLocker lock(&s_writeMutex);
    ProfileDocument doc;
    const LoadResult loaded = load(fileName, doc);
    if (loaded == LoadResult::Failed)
        return false;
    if (!doc.setValue(section, key, value) && loaded == LoadResult::Loaded)
        return true;
    return save(fileName, doc);
}

namespace {
// Applies a removal to an existing file; a missing file has nothing to remove.
bool removeFromExisting(const QString &fileName,
                        const std::function<bool(ProfileDocument &)> &remove)
{
    QMutexLocker lock(&s_writeMutex);
    ProfileDocument doc;
    switch (load(fileName, doc)) {
    case LoadResult::Failed:
        return false;
    case LoadResult::Missing:
        return true;
    case LoadResult::Loaded:
        break;
    }
    return !remove(doc) || save(fileName, doc);
}
} // namespace

bool DeletePrivateProfileKey(const QString &section, const QString &key, const QString &fileName)
{
    return removeFromExisting(fileName,
                              [&](ProfileDocument &doc) { return doc.removeKey(section, key); });
}

bool DeletePrivateProfileSection(const QString &section, const QString &fileName)
{
    return removeFromExisting(fileName,
                              [&](ProfileDocument &doc) { return doc.removeSection(section); });
}

QStringList GetPrivateProfileSectionNames(const QString &fileName)
{
    ProfileDocument doc;
    if (load(fileName, doc) != LoadResult::Loaded)
        return {};
    return doc.sectionNames();
}

QStringList GetPrivateProfileKeys(const QString &section, const QString &fileName)
{
    ProfileDocument doc;
    if (load(fileName, doc) != LoadResult::Loaded)
        return {};
    return doc.keys(section);
}

} // namespace Profile
