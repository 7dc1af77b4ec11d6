// The file-store requests of a client connection: the conference's store of the server's
// loopback service, for a participant logged in to the conference's documents.
#include "ServerConnection.h"

#include "LoopbackService.h"

#include "interfaces/IDocShareSub.h"

using namespace LoopbackWire;

// Decodes one file-store request, runs it against the shared store and sends one reply under the
// request id that leads the payload. Each case reads all its fields and checks r.Done() before it
// calls the store, so a malformed frame changes nothing there. False means a malformed frame or an
// unknown type, and no reply goes out; a refusal or a store error still returns true, with its
// code in the reply.
bool ServerConnection::HandleFileStore(const Frame &frame)
{
    LoopbackFileStore &files = LoopbackService::Instance().Files();
    Reader r(frame.payload);
    const uint32_t id = r.U32();
    Writer answer;
    // A request that does not read cleanly closes the connection; one that reads but comes
    // before the document log-in is refused.
    const auto ready = [&]() {
        // The null test has to come first, because a connection that holds no session can get this
        // far.
        return m_session && !m_session->dropped && m_docLoggedIn;
    };
    // Starting from the refusal lets a case simply skip its store call when ready() is false.
    int result = FileStore::RefusedNoStore;
    // The zeros for a missing session never reach the store, since ready() is false then.
    const uint32_t confId = m_session ? m_session->confId : 0;
    const uint32_t user = m_session ? m_session->DocumentUserId() : 0;
    switch (frame.type) {
    case FsNewFolder: {
        const QString parentId = r.Text();
        const QString name = r.Text();
        if (!r.Done())
            return false;
        QString newId;
        if (ready())
            result = files.NewFolder(confId, user, parentId, name, &newId);
        // Written on refusal too, with newId still empty, so this reply has the same layout
        // whatever the result.
        answer.Text(newId);
        break;
    }
    case FsRename: {
        const QString itemId = r.Text();
        const QString name = r.Text();
        if (!r.Done())
            return false;
        if (ready())
            result = files.Rename(confId, user, itemId, name);
        break;
    }
    case FsMove: {
        const QString itemId = r.Text();
        const QString parentId = r.Text();
        const QString newParentId = r.Text();
        if (!r.Done())
            return false;
        if (ready())
            result = files.Move(confId, user, itemId, parentId, newParentId);
        break;
    }
    case FsDelete: {
        const QString itemId = r.Text();
        if (!r.Done())
            return false;
        if (ready())
            result = files.Delete(confId, user, itemId);
        break;
    }
    case FsUpload: {
        const uint8_t phase = r.U8();
        if (phase == FsUploadBegin) {
            const QString parentId = r.Text();
            const QString name = r.Text();
            const uint32_t size = r.U32();
            const uint8_t convert = r.U8();
            // The flag byte must be 0 or 1; a 2 counts as malformed, not as true.
            if (!r.Done() || convert > 1)
                return false;
            QString fileId;
            if (ready())
                result = files.BeginUpload(confId, user, parentId, name, size, convert != 0,
                                           &fileId);
            answer.Text(fileId);
        } else if (phase == FsUploadData) {
            const QString fileId = r.Text();
            const uint32_t offset = r.U32();
            const QByteArray bytes = r.Bytes(kMaxFileChunk);
            if (!r.Done())
                return false;
            if (ready())
                result = files.AppendUpload(confId, user, fileId, offset, bytes);
        } else if (phase == FsUploadEnd || phase == FsUploadCancel) {
            const QString fileId = r.Text();
            if (!r.Done())
                return false;
            if (ready())
                result = phase == FsUploadEnd ? files.EndUpload(confId, user, fileId)
                                              : files.CancelUpload(confId, user, fileId);
        } else {
            return false;
        }
        break;
    }
    case FsRead: {
        const QString itemId = r.Text();
        const uint16_t page = r.U16();
        const uint32_t offset = r.U32();
        const uint32_t max = r.U32();
        // A max equal to kMaxFileChunk passes; one byte more is malformed, even before the log-in.
        if (!r.Done() || max > kMaxFileChunk)
            return false;
        QByteArray bytes;
        uint32_t total = 0;
        if (ready())
            result = files.Read(confId, user, itemId, page, offset, max, &bytes, &total);
        // Unlike the new ids above, these fields go out only on success, so the peer must check
        // the result before reading them.
        if (result == 0) {
            answer.U32(total);
            answer.Bytes(bytes);
        }
        break;
    }
    case FsList:
        if (!r.Done())
            return false;
        if (ready()) {
            result = 0;
            // Replies here and returns, as reaching the shared Reply below would answer the same
            // id twice; a refused listing does go there.
            Reply(id, 0, EncodeFileStoreItems(files.Items(confId)));
            return true;
        }
        break;
    default:
        return false;
    }
    Reply(id, result, answer.Data());
    return true;
}
