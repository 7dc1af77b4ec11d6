#include "platform/Profile.h"

#include "platform/ProfileDocument.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <time.h>

namespace {

// Serialises every read-modify-write of a profile file in the process. Reads need no lock:
// a write replaces the file in one rename, so a reader sees the old or the new file.
QMutex s_writeMutex;

enum class LoadResult { Loaded, Missing, Failed };

LoadResult readBytes(const QString &fileName, QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? LoadResult::Failed : LoadResult::Missing;
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Failed;
    return LoadResult::Loaded;
}

// What tells one version of a file from another without reading it.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp &other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const QString &fileName)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// A file changed less than this long before it was read may change again within the same tick
// of the file system's clock, keeping its stamp: such a file is read again next time.
constexpr qint64 kUnsettledNs = 1'000'000'000;

bool settled(const FileStamp &stamp)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return ns(now) - std::max(ns(stamp.modified), ns(stamp.changed)) >= kUnsettledNs;
}

// The parsed files of the process: the program reads its few files many times (the start alone
// reads Client.ini about forty times, the media settings some two hundred keys in a row). A file
// whose stamp is unchanged since it was last read, and was settled then, is not read again. A
// file that changed lately (just written: by the program's first start, by a write through this
// module, by anyone) is read again every time, since a change within the same tick of the file
// system's clock keeps its stamp; but while it holds the same bytes it is not parsed again.
class ParsedFiles
{
public:
    // The parsed file if its stamp says it has not changed since it was read settled.
    std::optional<ProfileDocument> findUnchanged(const QString &fileName, const FileStamp &stamp)
    {
        QMutexLocker lock(&m_mutex);
        const auto entry = m_files.constFind(fileName);
        if (entry == m_files.cend() || !entry->stamp || !(*entry->stamp == stamp))
            return std::nullopt;
        return entry->doc;
    }

    // The parsed file if it was parsed from these very bytes.
    std::optional<ProfileDocument> findSame(const QString &fileName, const QByteArray &bytes)
    {
        QMutexLocker lock(&m_mutex);
        const auto entry = m_files.constFind(fileName);
        if (entry == m_files.cend() || entry->bytes != bytes)
            return std::nullopt;
        return entry->doc;
    }

    // A stamp that is not to be trusted (the file changed lately, or its stamp is not known)
    // keeps the bytes and what they parse to, not the stamp.
    void keep(const QString &fileName, const std::optional<FileStamp> &stamp,
              const QByteArray &bytes, const ProfileDocument &doc)
    {
        QMutexLocker lock(&m_mutex);
        const bool trusted = stamp && settled(*stamp);
        m_files.insert(fileName, Entry{trusted ? stamp : std::nullopt, bytes, doc});
    }

    void forget(const QString &fileName)
    {
        QMutexLocker lock(&m_mutex);
        m_files.remove(fileName);
    }

private:
    struct Entry
    {
        std::optional<FileStamp> stamp;   // only a stamp that was settled when read
        QByteArray bytes;
        ProfileDocument doc;
    };

    QMutex m_mutex;
    QHash<QString, Entry> m_files;
};

ParsedFiles &parsedFiles()
{
    static ParsedFiles files;
    return files;
}

LoadResult load(const QString &fileName, ProfileDocument &doc)
{
    if (fileName.isEmpty())
        return LoadResult::Failed;
    const std::optional<FileStamp> stamp = stampOf(fileName);
    if (stamp) {
        if (std::optional<ProfileDocument> parsed = parsedFiles().findUnchanged(fileName, *stamp)) {
            doc = std::move(*parsed);
            return LoadResult::Loaded;
        }
    }
    QByteArray bytes;
    const LoadResult result = readBytes(fileName, bytes);
    if (result != LoadResult::Loaded) {
        parsedFiles().forget(fileName);
        return result;
    }
    if (std::optional<ProfileDocument> parsed = parsedFiles().findSame(fileName, bytes))
        doc = std::move(*parsed);
    else
        doc = ProfileDocument::fromBytes(bytes);
    // Read after the stamp was taken: a change made in between has a later stamp.
    parsedFiles().keep(fileName, stamp, bytes, doc);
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
    const bool committed = file.commit();
    // The next read finds these bytes unless someone else wrote meanwhile.
    if (committed)
        parsedFiles().keep(fileName, std::nullopt, bytes, doc);
    else
        parsedFiles().forget(fileName);
    return committed;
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
