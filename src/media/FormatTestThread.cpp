/*
 * Tries the formats on a worker thread. Begin takes over the entries and starts it; ThreadMain
 * walks them and sets a result to 1 when the media manager starts that file. The stop flag is read
 * between files, so the current one is finished first.
 */
#include "media/FormatTestThread.h"

#include "media/DeviceParams.h"
#include "interfaces/MediaPlayParams.h"
#include "media/XMediaManager.h"
#include "platform/WndCore.h"

#include <algorithm>
#include <cstring>

CFormatTestThread::CFormatTestThread(XMediaManager *media, HWND notify, QString directory)
    : m_media(media), m_notify(notify), m_directory(std::move(directory))
{
}

CFormatTestThread::~CFormatTestThread()
{
    m_stop = true;
    Stop();
}

bool CFormatTestThread::Begin(std::vector<AvTest::FormatEntry> entries)
{
    // A previous run has posted its last message by now; collect its thread.
    Stop();
    for (AvTest::FormatEntry &entry : entries)
        entry.result = 0;
    m_entries = std::move(entries);
    // Cleared only after the earlier thread is collected; a flag left set would end the new run
    // before its first file.
    m_stop = false;
    m_running = true;
    if (!Start()) {
        m_running = false;
        return false;
    }
    return true;
}

unsigned CFormatTestThread::ThreadMain()
{
    int n = 0;
    for (AvTest::FormatEntry &entry : m_entries) {
        if (m_stop)
            break;
        // The first file is announced as 2, because 1 is the end message.
        ++n;
        entry.result = 0;
        const QString path = m_directory + QStringLiteral("test.") + entry.extension;
        ::PostMessage(m_notify, kProgressMessage, WPARAM(n + 1), 0);
        MediaPlayParams params;
        std::memset(&params, 0, sizeof params);
        const int length = std::min<int>(int(path.size()), 255);
        std::memcpy(params.path, path.utf16(), std::size_t(length) * sizeof(char16_t));
        params.notifyWindow = std::uint32_t(reinterpret_cast<std::uintptr_t>(m_notify));
        if (m_media && m_media->StartVideo(kBroadcastChannel, 1024, &params))
            entry.result = 1;
        if (m_media)
            m_media->StopVideo(kBroadcastChannel);
    }
    // RequestStop leaves this flag set, so a stopped run still posts its end message; ClearRunning
    // suppresses it.
    if (m_running)
        ::PostMessage(m_notify, kProgressMessage, 1, 0);
    return 0;
}
