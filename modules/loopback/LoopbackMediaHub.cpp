/*
 * Routes media frames between user ids, their server links and local listeners, and hands document
 * and file events to one sink each. Links are held weakly, so an entry here does not keep a
 * connection alive. m_mutex guards the tables and is released before a sink or a link is called;
 * m_deliverMutex is held through each delivery and, where both are needed, is taken first.
 */
#include "LoopbackMediaHub.h"

#include "LoopbackLink.h"

#include <vector>

// The mask clears the low three bits, so eight neighbouring ids share one entry: 0x0123 and 0x0127
// are both kept under 0x0120. A second Attach for the same entry replaces the link and the name.
void LoopbackMediaHub::Attach(uint16_t userId, const std::shared_ptr<LoopbackLink> &link,
                              const QString &name)
{
    std::lock_guard lock(m_mutex);
    m_links[uint16_t(userId & 0xFFF8)] = link;
    m_names[uint16_t(userId & 0xFFF8)] = name;
}

void LoopbackMediaHub::Detach(uint16_t userId, const LoopbackLink *link)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_links.find(uint16_t(userId & 0xFFF8));
    if (it == m_links.end())
        return;
    const auto held = it->second.lock();
    // A late Detach for an old link must not remove the newer link that has taken its place.
    if (!held || held.get() == link) {
        m_links.erase(it);
        m_names.erase(uint16_t(userId & 0xFFF8));
    }
}

QString LoopbackMediaHub::UserName(uint16_t userId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_links.find(uint16_t(userId & 0xFFF8));
    if (it == m_links.end() || it->second.expired())
        return {};
    const auto name = m_names.find(uint16_t(userId & 0xFFF8));
    return name != m_names.end() ? name->second : QString();
}

bool LoopbackMediaHub::IsAttached(uint16_t userId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_links.find(uint16_t(userId & 0xFFF8));
    return it != m_links.end() && !it->second.expired();
}

bool LoopbackMediaHub::AnyAttached() const
{
    std::lock_guard lock(m_mutex);
    for (const auto &[id, link] : m_links) {
        if (!link.expired())
            return true;
    }
    return false;
}

std::shared_ptr<LoopbackLink> LoopbackMediaHub::AnyLink() const
{
    std::lock_guard lock(m_mutex);
    for (const auto &[id, link] : m_links) {
        if (auto held = link.lock())
            return held;
    }
    return nullptr;
}

bool LoopbackMediaHub::Send(const LoopbackWire::MediaHeader &header, const QByteArray &data)
{
    std::shared_ptr<LoopbackLink> link;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_links.find(uint16_t(header.mediaId & 0xFFF8));
        if (it != m_links.end())
            link = it->second.lock();
    }
    // Sent after the lock is released, since the socket write may block; the shared pointer keeps
    // the link alive meanwhile.
    return link && link->Send(LoopbackWire::Media, LoopbackWire::EncodeMedia(header, data));
}

int LoopbackMediaHub::Listen(uint16_t mediaId, Sink sink)
{
    std::lock_guard lock(m_mutex);
    const int token = m_nextToken++;
    m_listeners[token] = Listener{mediaId, std::make_shared<Sink>(std::move(sink))};
    return token;
}

// Taking m_deliverMutex makes this wait for a running delivery, so the sink is not called once
// Remove has returned. A sink that calls Remove itself would deadlock.
void LoopbackMediaHub::Remove(int token)
{
    std::lock_guard deliver(m_deliverMutex);
    std::lock_guard lock(m_mutex);
    m_listeners.erase(token);
}

void LoopbackMediaHub::Deliver(const LoopbackWire::MediaHeader &header, const QByteArray &data)
{
    std::lock_guard deliver(m_deliverMutex);
    // The copied pointers let a sink call Listen, which needs m_mutex; the new listener gets its
    // first frame with the next delivery.
    std::vector<std::shared_ptr<Sink>> sinks;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &[token, listener] : m_listeners) {
            if (listener.mediaId == 0 || listener.mediaId == header.mediaId)
                sinks.push_back(listener.sink);
        }
    }
    for (const auto &sink : sinks)
        (*sink)(header, data);
}

void LoopbackMediaHub::ListenDocs(DocSink sink)
{
    SetSink(m_docSink, std::move(sink));
}

void LoopbackMediaHub::DeliverDoc(const QByteArray &payload)
{
    DeliverTo(m_docSink, payload);
}

void LoopbackMediaHub::ListenFiles(DocSink sink)
{
    SetSink(m_fileSink, std::move(sink));
}

void LoopbackMediaHub::DeliverFiles(const QByteArray &payload)
{
    DeliverTo(m_fileSink, payload);
}

// Media, document and file sinks share m_deliverMutex, so this also waits for a delivery of
// another kind, and must not be called from inside a sink.
void LoopbackMediaHub::SetSink(DocSink &slot, DocSink sink)
{
    std::lock_guard deliver(m_deliverMutex);
    std::lock_guard lock(m_mutex);
    slot = std::move(sink);
}

// The slot is read only under m_mutex, as SetSink may replace it; an empty sink drops the payload.
void LoopbackMediaHub::DeliverTo(const DocSink &slot, const QByteArray &payload)
{
    std::lock_guard deliver(m_deliverMutex);
    DocSink sink;
    {
        std::lock_guard lock(m_mutex);
        sink = slot;
    }
    if (sink)
        sink(payload);
}
