#pragma once

#include "foundation/XThread.h"
#include "media/AvTestLogic.h"
#include "platform/WinTypes.h"

#include <QString>

#include <atomic>
#include <vector>

class XMediaManager;

// The media-format test of the audio/video test: plays the test file of each format on the
// broadcast channel, one after another, and reports to the dialog by posted messages:
// (n + 1, 0) before file n (1-based) and (1, 0) at the end when the test is still running.
// The thread touches only the entries, the two flags and the broadcast channel; the dialog
// reads the results after the final message.
class CFormatTestThread : public XThread
{
public:
    static constexpr UINT kProgressMessage = WM_USER + 1;

    CFormatTestThread(XMediaManager *media, HWND notify, QString directory);
    ~CFormatTestThread() override;

    // Starts a run over the entries (their results are cleared).
    bool Begin(std::vector<AvTest::FormatEntry> entries);
    // Asks the run to end before the next file.
    void RequestStop() { m_stop = true; }
    bool IsRunning() const { return m_running; }
    void ClearRunning() { m_running = false; }
    // Valid after the final message.
    const std::vector<AvTest::FormatEntry> &Entries() const { return m_entries; }

protected:
    unsigned ThreadMain() override;

private:
    XMediaManager *m_media;
    HWND m_notify;
    QString m_directory;
    std::vector<AvTest::FormatEntry> m_entries;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
};
