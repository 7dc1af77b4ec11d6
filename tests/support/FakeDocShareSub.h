/*
 * Records file-store requests in the order they come, for a test to compare as plain lines.
 * Requests that return a status share the one `result`, so a test changes it between calls to make
 * one succeed and another fail. No request calls back through `handle`; the test itself plays the
 * reports by using the stored pointer. The lists have no lock, so requests and the test's reading
 * must not overlap on different threads.
 */
#pragma once

#include "interfaces/IDocShareSub.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The file store of the document sub-object: records each request as a line
// ("Rename <id> <name>", ...) and answers with `result`; FindView answers `view`.
class FakeDocShareSub final : public IDocShareSub
{
public:
    IFileListHandle *handle = nullptr;
    QStringList calls;
    std::vector<FileStore::OpenRecord> opened;
    int result = 0;
    std::uint32_t view = 0;
    QString pictureFolder;

    // Reads exactly kIdUnits units and looks for no terminator, so a non-null id must have at
    // least that many. Null is shown as "-".
    static QString Id(const char16_t *id)
    {
        return id ? QString::fromUtf16(id, FileStore::kIdUnits) : QStringLiteral("-");
    }
    // Unlike Id, reads up to the terminating zero, which the text must therefore have. Null gives
    // "-" while an empty string gives nothing, so the two stay apart in a line.
    static QString Text(const char16_t *text)
    {
        return text ? QString::fromUtf16(text) : QStringLiteral("-");
    }

    void SetFileListHandle(IFileListHandle *h) override { handle = h; }
    void Slot1() override {}
    int Download(const char16_t *id, const char16_t *path, std::uint32_t flag) override
    {
        calls << QStringLiteral("Download %1 %2 %3").arg(Id(id), Text(path)).arg(flag);
        return result;
    }
    int Upload(const char16_t *folder, const char16_t *path, std::uint32_t mode,
               std::uint8_t flag, std::uint32_t) override
    {
        calls << QStringLiteral("Upload %1 %2 %3 %4").arg(Id(folder), Text(path)).arg(mode).arg(flag);
        return result;
    }
    void Slot4() override {}
    void Slot5() override {}
    int Rename(const char16_t *id, const char16_t *name) override
    {
        // Both values go in with one arg call, so a percent marker inside the id is not taken for
        // the place of the name.
        calls << QStringLiteral("Rename %1 %2").arg(Id(id), Text(name));
        return result;
    }
    int Delete(const char16_t *id) override
    {
        calls << QStringLiteral("Delete %1").arg(Id(id));
        return result;
    }
    int Move(const char16_t *id, const char16_t *parent, const char16_t *newParent) override
    {
        calls << QStringLiteral("Move %1 %2 %3").arg(Id(id), Id(parent), Id(newParent));
        return result;
    }
    int NewFolder(const char16_t *parent, const char16_t *name) override
    {
        calls << QStringLiteral("NewFolder %1 %2").arg(Id(parent), Text(name));
        return result;
    }
    // A null record still leaves a line with "-" but adds nothing to `opened`, so the two lists
    // can differ in length. The record is copied, so a test can check its fields after the
    // caller's own is gone.
    int Open(const FileStore::OpenRecord *record, std::uint32_t flag) override
    {
        calls << QStringLiteral("Open %1 %2").arg(record ? Id(record->id) : QStringLiteral("-")).arg(flag);
        if (record)
            opened.push_back(*record);
        return result;
    }
    void Slot11() override {}
    int Relist() override
    {
        calls << QStringLiteral("Relist");
        return result;
    }
    void Slot13() override {}
    void Slot14() override {}
    void CloseView(std::uint32_t viewId) override { calls << QStringLiteral("CloseView %1").arg(viewId); }
    void StopTransfer() override { calls << QStringLiteral("StopTransfer"); }
    void Slot17() override {}
    // Leaves no line in `calls`; only the latest folder is kept, and null is stored as "-".
    void SetPictureFolder(const char16_t *folder) override { pictureFolder = Text(folder); }
    // Answers with `view` whatever id is asked for, and ignores `result`.
    std::uint32_t FindView(const char16_t *id) override
    {
        calls << QStringLiteral("FindView %1").arg(Id(id));
        return view;
    }
};
