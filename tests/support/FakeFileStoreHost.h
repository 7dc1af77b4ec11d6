/*
 * Stands in for the room when the file store's windows are tested: queries are answered straight
 * from public fields, and requests are appended to one list of strings in the order they arrive. A
 * test sets the fields, drives the window, then compares the list or just the message texts in it.
 * Requests don't feed back into the answers, except that ending a local upload resets the upload
 * mode. Queries leave no trace in the list.
 */
#pragma once

#include "docshare/IFileStoreHost.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <set>

// The room controller as the file store's windows see it: the answers are fields, every
// message box and every step is recorded as a line ("Message <caption>|<text>", "Ask ...",
// "Opening", "Activate <view>", "View+ <view> <name>", "StopDoc", "StopStore",
// "CloseShared", "Convert <path>", "OpenLocal", "EndLocal").
class FakeFileStoreHost final : public IFileStoreHost
{
public:
    bool confMode2 = true;
    bool confOpen = false;
    std::uint32_t selfId = 8;
    int answer = IDOK;              // of every question
    // Activating a tab or reporting a view does not change this set, so the test fills it itself
    // to make HasDocTab() true.
    std::set<std::uint32_t> tabs;   // views with a tab
    bool intoFolder = true;
    bool renameRestricted = false;
    bool serverConversion = false;
    std::uint8_t uploadMode = 0;
    bool convertResult = true;
    bool minimized = false;
    QStringList calls;

    // The texts of the message boxes shown so far.
    QStringList Messages() const
    {
        QStringList out;
        // A question with its own button texts is logged as Ask Delete|Sure?|Yes|No, and field 1
        // between the bars is Sure?. This holds only while the caption has no bar of its own.
        for (const QString &c : calls)
            if (c.startsWith(QLatin1String("Message ")) || c.startsWith(QLatin1String("Ask ")))
                out << c.section('|', 1, 1);
        return out;
    }

    bool IsConfMode2() const override { return confMode2; }
    bool IsConfOpen() const override { return confOpen; }
    std::uint32_t GetSelfMediaBase() const override { return selfId; }
    int FileStoreMessage(const QString &caption, const QString &text, bool question) override
    {
        calls << (question ? QStringLiteral("Ask ") : QStringLiteral("Message ")) + caption +
                     '|' + text;
        // A plain message has nothing to choose, so it gives IDOK even when answer is set to
        // something else.
        return question ? answer : IDOK;
    }
    int FileStoreQuestion(const QString &caption, const QString &text, const QString &okText,
                          const QString &cancelText) override
    {
        calls << QStringLiteral("Ask ") + caption + '|' + text + '|' + okText + '|' + cancelText;
        return answer;
    }
    void OnStoreFileOpening() override { calls << QStringLiteral("Opening"); }
    bool HasDocTab(std::uint32_t viewId) const override { return tabs.count(viewId) != 0; }
    void ActivateDocTab(std::uint32_t viewId) override
    {
        calls << QStringLiteral("Activate %1").arg(viewId);
    }
    void OnStoreDocView(bool added, std::uint32_t viewId, const QString &name) override
    {
        // The name goes in last, so percent signs in it are not taken for placeholders. A removed
        // view 7 logs as View- 7 and its name.
        calls << QStringLiteral("View%1 %2 %3").arg(added ? '+' : '-').arg(viewId).arg(name);
    }
    void StopDocTransfer() override { calls << QStringLiteral("StopDoc"); }
    void StopStoreTransfer() override { calls << QStringLiteral("StopStore"); }
    void CloseSharedDocument() override { calls << QStringLiteral("CloseShared"); }
    bool UploadIntoFolder() const override { return intoFolder; }
    bool RenameRestricted() const override { return renameRestricted; }
    bool ServerConversion() const override { return serverConversion; }
    std::uint8_t UploadMode() const override { return uploadMode; }
    bool ConvertOnServer(const QString &path) override
    {
        calls << QStringLiteral("Convert ") + path;
        return convertResult;
    }
    void OpenLocalDocument() override { calls << QStringLiteral("OpenLocal"); }
    bool IsRoomMinimized() const override { return minimized; }
    void EndLocalUpload() override
    {
        calls << QStringLiteral("EndLocal");
        uploadMode = 0;
    }
};
