/*
 * Turns file-store reports into lines that a test can search or compare. The report methods format
 * their arguments and append through Add, while the readers copy or scan under the same mutex, so
 * reports may arrive on another thread during a check. Lines pile up in order of arrival, whereas
 * the listing block is replaced by each new one.
 */
#pragma once

#include "interfaces/IDocShareSub.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mutex>

// The receiver of the file store's reports: each call as a line ("Added <id> <type> <parent>
// <convertFlag> <pages> <name> <request>", "Removed <id>", "Renamed <id> <name>", "Moved <id>
// <old> <new>", "Listing <bytes>", "Pages <id> <n>", "AddView <name> <view>", "RemoveView
// <view>"), from whatever thread calls; the last listing block is kept.
class FakeFileListHandle final : public IFileListHandle
{
public:
    QStringList Calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    QByteArray Listing()
    {
        std::lock_guard lock(m_mutex);
        return m_listing;
    }
    // Compares only the start of a line, so "RemoveView 1" also matches "RemoveView 12"; give a
    // longer prefix or compare Calls() where that matters. Only reports that have already arrived
    // count, so a test waiting on another thread has to ask again.
    bool Has(const QString &prefix)
    {
        std::lock_guard lock(m_mutex);
        for (const QString &call : m_calls)
            if (call.startsWith(prefix))
                return true;
        return false;
    }

    void OnFileListItems(const char16_t *id) override { Add(QStringLiteral("Removed ") + Id(id)); }
    void OnFileListResult3(const char16_t *id, const char16_t *name) override
    {
        Add(QStringLiteral("Renamed %1 %2").arg(Id(id), Text(name)));
    }
    void OnFileListResult4(const char16_t *id, const char16_t *oldParent,
                           const char16_t *newParent) override
    {
        Add(QStringLiteral("Moved %1 %2 %3").arg(Id(id), Id(oldParent), Id(newParent)));
    }
    // Takes the lock itself instead of using Add, because the mutex is not recursive and the block
    // and its line must appear together. The bytes are copied, so the sender may free the block
    // afterwards. A null block clears the stored listing, yet the line still shows the given
    // length, as in "Listing 40".
    void OnFileListResult5(const std::uint8_t *block, std::uint32_t length) override
    {
        std::lock_guard lock(m_mutex);
        m_listing = block ? QByteArray(reinterpret_cast<const char *>(block), qsizetype(length))
                          : QByteArray();
        m_calls << QStringLiteral("Listing %1").arg(length);
    }
    // Keeps seven of the eleven arguments; the unnamed ones leave no trace in the line, so a test
    // cannot check them here.
    void OnFileListResult1(const char16_t *id, std::uint32_t, std::uint8_t type,
                           const char16_t *parentId, std::uint8_t convertFlag,
                           std::uint16_t pageCount, std::uint32_t, std::uint32_t,
                           const char16_t *name, const char16_t *, std::uint32_t request) override
    {
        Add(QStringLiteral("Added %1 %2 %3 %4 %5 %6 %7")
                .arg(Id(id))
                .arg(type)
                .arg(Id(parentId))
                .arg(convertFlag)
                .arg(pageCount)
                .arg(Text(name))
                .arg(request));
    }
    void OnFileListResult6(const char16_t *id, std::uint16_t value) override
    {
        Add(QStringLiteral("Pages %1 %2").arg(Id(id)).arg(value));
    }
    void OnAddDocView(const char16_t *name, std::uint32_t viewId) override
    {
        Add(QStringLiteral("AddView %1 %2").arg(Text(name)).arg(viewId));
    }
    void OnRemoveDocView(std::uint32_t viewId, std::uint8_t) override
    {
        Add(QStringLiteral("RemoveView %1").arg(viewId));
    }

private:
    // Takes a fixed kIdUnits units without looking for a terminator, so a shorter id must not be
    // passed; null becomes "-".
    static QString Id(const char16_t *id)
    {
        return id ? QString::fromUtf16(id, FileStore::kIdUnits) : QStringLiteral("-");
    }
    static QString Text(const char16_t *text)
    {
        return text ? QString::fromUtf16(text) : QStringLiteral("-");
    }
    // The line is already built when the lock is taken, so the lock covers just the append. Must
    // not be called with the mutex held.
    void Add(const QString &call)
    {
        std::lock_guard lock(m_mutex);
        m_calls << call;
    }

    std::mutex m_mutex;
    QStringList m_calls;
    QByteArray m_listing;
};
