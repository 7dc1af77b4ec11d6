#pragma once

#include "LoopbackWire.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class LoopbackLink;

// Media between clients of the loopback server, for the media stand-in: the conference
// stand-in names the link of each own user id it logged in with through the server, media
// frames of that user's sources go out on it, and frames the server relays arrive here and
// reach whoever listens to that source. In the embedded service nothing is attached and
// Send answers false.
class LoopbackMediaHub
{
public:
    using Sink = std::function<void(const LoopbackWire::MediaHeader &, const QByteArray &)>;

    // `name` is the name the user logged in with (what the others' user lists show).
    void Attach(uint16_t userId, const std::shared_ptr<LoopbackLink> &link,
                const QString &name = {});
    void Detach(uint16_t userId, const LoopbackLink *link);
    // True when the user id was logged in through the server by this process.
    bool IsAttached(uint16_t userId) const;
    // True when this process has any conference session through the server.
    bool AnyAttached() const;
    // The name an attached user id logged in with; empty when it is not attached or unnamed.
    QString UserName(uint16_t userId) const;
    // The connection of this process's (first) conference session through the server, which
    // the other libraries of the conference (document sharing) use too; null when there is none.
    std::shared_ptr<LoopbackLink> AnyLink() const;
    // Sends a frame of own source header.mediaId; false when that user has no server link.
    bool Send(const LoopbackWire::MediaHeader &header, const QByteArray &data);

    // Frames of `mediaId` (0: of every source) from now on reach `sink` (on a link's reader
    // thread) until the returned token is removed; Remove waits for a delivery that is under
    // way.
    int Listen(uint16_t mediaId, Sink sink);
    void Remove(int token);
    void Deliver(const LoopbackWire::MediaHeader &header, const QByteArray &data);

    // Document events the server relays reach `sink` (on a link's reader thread); an empty sink
    // stops them, waiting for a delivery that is under way.
    using DocSink = std::function<void(const QByteArray &)>;
    void ListenDocs(DocSink sink);
    void DeliverDoc(const QByteArray &payload);
    // File-store events the server sends (FsEvent payloads), in the same way.
    void ListenFiles(DocSink sink);
    void DeliverFiles(const QByteArray &payload);

private:
    // Replaces a sink, waiting for a delivery under way; delivers to a sink outside the lock.
    void SetSink(DocSink &slot, DocSink sink);
    void DeliverTo(const DocSink &slot, const QByteArray &payload);

    mutable std::mutex m_mutex;
    DocSink m_docSink;
    DocSink m_fileSink;
    std::map<uint16_t, std::weak_ptr<LoopbackLink>> m_links;
    std::map<uint16_t, QString> m_names;
    struct Listener
    {
        uint16_t mediaId = 0;
        std::shared_ptr<Sink> sink;
    };
    std::map<int, Listener> m_listeners;
    int m_nextToken = 1;
    std::mutex m_deliverMutex;      // held while a frame is handed to a sink
};
