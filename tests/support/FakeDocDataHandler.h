/*
 * Records document events as text for a test to read back. The callbacks append under one mutex,
 * and the readers return copies taken under the same mutex, so a test can look while another
 * thread still reports. Layer messages and view events go to separate lists, so their order
 * relative to each other is not kept.
 */
#pragma once

#include "interfaces/IDocShare.h"

#include <QString>
#include <QList>
#include <QMap>
#include <QStringList>

#include <mutex>

// The room's receiver of document events: keeps the layer messages as "<code> <status>
// <text>" and the views opened and closed, from whatever thread calls.
class FakeDocDataHandler final : public IZNDataHandleMsg
{
public:
    QStringList Messages()
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    // The statuses of the layer messages with this code.
    QList<std::uint32_t> Statuses(std::uint32_t code)
    {
        // A code never reported gives an empty list, and asking does not add an entry to the map.
        std::lock_guard lock(m_mutex);
        return m_statuses.value(code);
    }
    QStringList Views()
    {
        std::lock_guard lock(m_mutex);
        return m_views;
    }

    void OnDocMsgResult(std::int32_t, std::uint32_t) override {}
    int GetMainShowState() override { return 1; }
    void OnDocData1(std::uint8_t) override {}
    void OnDocData2(std::uint16_t) override {}
    void OnDocData3(std::uint16_t code, std::int32_t value, std::uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        m_views << QStringLiteral("event %1 %2").arg(code).arg(value);
    }
    void OnFileEntry(const void *) override {}
    // A null message becomes empty text, so code 5 with status 2 is kept as "5 2 ". The text is
    // filled in last, so a percent marker inside it is not replaced. Line and status are added
    // under one lock and stay in step.
    void OnDocLayerMessage(std::uint32_t code, const char16_t *message,
                           std::uint32_t status) override
    {
        std::lock_guard lock(m_mutex);
        m_messages << QStringLiteral("%1 %2 %3")
                          .arg(code)
                          .arg(status)
                          .arg(message ? QString::fromUtf16(message) : QString());
        m_statuses[code].append(status);
    }
    void OnDocViewOpened(std::uint32_t viewId, const char16_t *caption) override
    {
        std::lock_guard lock(m_mutex);
        m_views << QStringLiteral("opened %1 %2").arg(viewId).arg(QString::fromUtf16(caption));
    }
    void OnDocViewClosed(std::uint32_t viewId) override
    {
        std::lock_guard lock(m_mutex);
        m_views << QStringLiteral("closed %1").arg(viewId);
    }
    void OnDocViewActivated(std::uint32_t) override {}

private:
    std::mutex m_mutex;
    QStringList m_messages;
    QMap<std::uint32_t, QList<std::uint32_t>> m_statuses;
    QStringList m_views;
};
