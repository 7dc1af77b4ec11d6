/*
 * Turns each remote operation into one blocking request on a LoopbackLink: a Writer lays out the
 * fields, Call sends them and waits, and a Reader takes the answer apart. The order of the fields
 * is the wire format, so a change here needs the same change in the server. Requests answered by a
 * bare result go through Simple. Most functions return the server's own result, or
 * ConnectionFailed when no reply came or the answer did not decode. As Call refuses to run on the
 * link's reader thread, none of these work from a link handler.
 */
#include "LoopbackRemote.h"

#include "LoopbackTypes.h"

#include <algorithm>

using namespace LoopbackWire;

namespace LoopbackRemote {

namespace {

// A request whose reply carries nothing but the result.
int Simple(LoopbackLink &link, uint16_t type, const Writer &w)
{
    int32_t result = 0;
    QByteArray answer;
    // Bytes after the result mean that the two sides disagree on the format, so the result is not
    // used either.
    if (!link.Call(type, w.Data(), result, answer) || !answer.isEmpty())
        return Loopback::ConnectionFailed;
    return result;
}

} // namespace

int CsConnect(LoopbackLink &link, const QString &server, const QString &version,
              QString &serverVersion, QString &updateUrl, QString &updateDigest,
              std::vector<ST_UPDATE_SERVER> &updateServers)
{
    // Cleared first, so that the caller does not keep an old list when the call fails.
    updateServers.clear();
    Writer w;
    w.Text(server);
    w.Text(version);
    int32_t result = 0;
    QByteArray answer;
    // The request type needs its namespace: inside LoopbackRemote the plain name finds this
    // function first. The same holds for the other requests named like their function.
    if (!link.Call(LoopbackWire::CsConnect, w.Data(), result, answer))
        return Loopback::ConnectionFailed;
    Reader r(answer);
    // The answer is read in full whatever the result, so a refusal has to carry these fields too.
    // The texts are written before the answer is checked and mean nothing when ConnectionFailed is
    // returned.
    serverVersion = r.Text();
    updateUrl = r.Text();
    updateDigest = r.Text();
    if (!ReadRecords(r, updateServers) || !r.Done())
        return Loopback::ConnectionFailed;
    return result;
}

int CsLogin(LoopbackLink &link, uint32_t confId, const QString &userName,
            const QByteArray &passwordDigest, uint8_t role, uint16_t &detailSeconds,
            uint16_t &userId, ST_CONF_LOGIN_INFO &loginInfo, ST_CONF_INFO &confInfo)
{
    Writer w;
    w.U32(confId);
    w.Text(userName);
    w.Bytes(passwordDigest);
    w.U8(role);
    int32_t result = 0;
    QByteArray answer;
    if (!link.Call(LoopbackWire::CsLogin, w.Data(), result, answer))
        return Loopback::ConnectionFailed;
    Reader r(answer);
    detailSeconds = r.U16();
    // A refused login carries only detailSeconds. The user id and the two records follow a result
    // of 0 alone, and otherwise the caller's variables stay as they were.
    if (result == 0) {
        userId = r.U16();
        r.Packed(loginInfo);
        r.Packed(confInfo);
    }
    return r.Done() ? result : Loopback::ConnectionFailed;
}

// Waits for the reply like any other request, up to Call's default time-out, but drops the result:
// the caller cannot learn whether the server took the logout.
void CsLogout(LoopbackLink &link)
{
    Simple(link, LoopbackWire::CsLogout, Writer());
}

int CsSendData(LoopbackLink &link, uint16_t target, uint16_t code, const void *data,
               uint16_t length)
{
    // A null pointer is allowed with length 0, which sends an empty block. With a length it gives
    // -1, and nothing is sent.
    if (!data && length)
        return -1;
    Writer w;
    w.U16(target);
    w.U16(code);
    w.Bytes(data, length);
    return Simple(link, LoopbackWire::CsSendData, w);
}

int CsWriteConfData(LoopbackLink &link, uint16_t offset, uint16_t length, const void *data)
{
    if (!data && length)
        return -1;
    Writer w;
    // The offset travels as its own field ahead of the block, so the server can place a part
    // without getting the whole data again.
    w.U16(offset);
    w.Bytes(data, length);
    return Simple(link, LoopbackWire::CsWriteConfData, w);
}

// True only when the reply came within timeoutMs, its result is 0 and it holds the very bytes that
// were sent. The caller sets the time-out, as the time needed depends on the size of the block.
bool SpeedProbe(LoopbackLink &link, const QString &mediaAddress, const QByteArray &bytes,
                int timeoutMs)
{
    Writer w;
    w.Text(mediaAddress);
    w.Bytes(bytes);
    int32_t result = -1;
    QByteArray answer;
    if (!link.Call(LoopbackWire::SpeedProbe, w.Data(), result, answer, timeoutMs)
        || result != 0)
        return false;
    Reader r(answer);
    const QByteArray echoed = r.Bytes();
    return r.Done() && echoed == bytes;
}

int CsWriteUserData(LoopbackLink &link, uint16_t userId, uint16_t offset, uint16_t length,
                    const void *data)
{
    // Same rule as in CsSendData: null is accepted only for an empty block.
    if (!data && length)
        return -1;
    Writer w;
    w.U16(userId);
    w.U16(offset);
    w.Bytes(data, length);
    return Simple(link, LoopbackWire::CsWriteUserData, w);
}

int CsApplyFloor(LoopbackLink &link, bool apply)
{
    Writer w;
    // Flags travel as one byte, 1 or 0.
    w.U8(apply ? 1 : 0);
    return Simple(link, LoopbackWire::CsApplyFloor, w);
}

int CsAwardSpeak(LoopbackLink &link, uint16_t userId, uint8_t status)
{
    Writer w;
    w.U16(userId);
    w.U8(status);
    return Simple(link, LoopbackWire::CsAwardSpeak, w);
}

int CsMakePresenter(LoopbackLink &link, uint16_t userId, uint8_t on)
{
    Writer w;
    w.U16(userId);
    w.U8(on);
    return Simple(link, LoopbackWire::CsMakePresenter, w);
}

int CsApplyChair(LoopbackLink &link, const QByteArray &chairPassword)
{
    Writer w;
    w.Bytes(chairPassword);
    return Simple(link, LoopbackWire::CsApplyChair, w);
}

int CsGiveUpChair(LoopbackLink &link)
{
    return Simple(link, LoopbackWire::CsGiveUpChair, Writer());
}

int CsRemoveUser(LoopbackLink &link, uint16_t userId)
{
    Writer w;
    w.U16(userId);
    return Simple(link, LoopbackWire::CsRemoveUser, w);
}

int CsUserRecords(LoopbackLink &link, std::vector<ST_USER_ITEM_DEPT> &users)
{
    int32_t result = 0;
    QByteArray answer;
    // There are no fields to send; Call still puts the request id in front.
    if (!link.Call(LoopbackWire::CsUserRecords, {}, result, answer))
        return Loopback::ConnectionFailed;
    Reader r(answer);
    if (!ReadRecords(r, users) || !r.Done())
        return Loopback::ConnectionFailed;
    return result;
}

int DsConfList(LoopbackLink &link, const QString &server, uint32_t confId,
               const QString &userName, const QByteArray &passwordDigest, int type,
               std::vector<ST_CONF_ITEM> &items, bool &shortRecords)
{
    items.clear();
    Writer w;
    w.Text(server);
    w.U32(confId);
    w.Text(userName);
    w.Bytes(passwordDigest);
    w.I32(type);
    int32_t result = 0;
    QByteArray answer;
    if (!link.Call(LoopbackWire::DsConfList, w.Data(), result, answer))
        return Loopback::ConnectionFailed;
    Reader r(answer);
    // The flag byte comes before the records and must be read first, or each record would be read
    // one byte off. It is set even when the records then fail to decode.
    shortRecords = r.U8() != 0;
    if (!ReadRecords(r, items) || !r.Done())
        return Loopback::ConnectionFailed;
    return result;
}

int DsServerList(LoopbackLink &link, uint32_t confId, std::vector<ST_SERVER_ADDR> &servers)
{
    Writer w;
    w.U32(confId);
    int32_t result = 0;
    QByteArray answer;
    if (!link.Call(LoopbackWire::DsServerList, w.Data(), result, answer))
        return Loopback::ConnectionFailed;
    Reader r(answer);
    if (!ReadRecords(r, servers) || !r.Done())
        return Loopback::ConnectionFailed;
    return result;
}

// Failure is 1 here, not ConnectionFailed, both for a missing reply and for an answer that does
// not decode.
int DsImServer(LoopbackLink &link, const QString &server, QString &imAddress, int &imPort)
{
    Writer w;
    w.Text(server);
    int32_t result = 0;
    QByteArray answer;
    if (!link.Call(LoopbackWire::DsImServer, w.Data(), result, answer))
        return 1;
    Reader r(answer);
    imAddress = r.Text();
    imPort = r.I32();
    return r.Done() ? result : 1;
}

int ImLogin(LoopbackLink &link, const QString &address, int port, const QString &userName,
            const QByteArray &password, const QByteArray &preDigested)
{
    Writer w;
    w.Text(address);
    w.I32(port);
    w.Text(userName);
    w.Bytes(password);
    w.Bytes(preDigested);
    const int result = Simple(link, LoopbackWire::ImLogin, w);
    // Only a result of 1 is passed on. Everything else becomes 0, so the caller cannot tell a
    // refusal from other failures by the return value.
    return result == 1 ? 1 : 0;
}

void ImLogout(LoopbackLink &link)
{
    Simple(link, LoopbackWire::ImLogout, Writer());
}

int CsBroadcast(LoopbackLink &link, uint16_t mediaId, bool start)
{
    Writer w;
    w.U16(mediaId);
    w.U8(start ? 1 : 0);
    return Simple(link, LoopbackWire::CsBroadcast, w);
}

int DocLogin(LoopbackLink &link, uint32_t confId)
{
    Writer w;
    w.U32(confId);
    return Simple(link, LoopbackWire::DocLogin, w);
}

void DocLogout(LoopbackLink &link)
{
    Simple(link, LoopbackWire::DocLogout, Writer());
}

int CsMediaRequest(LoopbackLink &link, uint16_t mediaId)
{
    Writer w;
    w.U16(mediaId);
    return Simple(link, LoopbackWire::CsMediaRequest, w);
}

int ImInviteUsers(LoopbackLink &link, uint32_t confId, const std::vector<uint32_t> &webIds)
{
    // Checked before the count is narrowed to 32 bits; a longer list gives -1 and nothing is sent.
    if (webIds.size() > kMaxRecords)
        return -1;
    Writer w;
    w.U32(confId);
    // The count goes ahead of the ids so that the server knows how many to read: three ids make 4
    // + 4 + 12 = 20 bytes. An empty list is sent with a count of 0.
    w.U32(uint32_t(webIds.size()));
    for (const uint32_t id : webIds)
        w.U32(id);
    return Simple(link, LoopbackWire::ImInviteUsers, w);
}

int ImRefuse(LoopbackLink &link, const ST_CONF_INVITE &invite)
{
    Writer w;
    // The invitation goes back whole, as a packed record.
    w.Packed(invite);
    return Simple(link, LoopbackWire::ImRefuse, w);
}


int CsSetLock(LoopbackLink &link, uint32_t value)
{
    Writer w;
    w.U32(value);
    return Simple(link, LoopbackWire::CsSetLock, w);
}

int CsSetMode(LoopbackLink &link, uint8_t mode)
{
    Writer w;
    w.U8(mode);
    return Simple(link, LoopbackWire::CsSetMode, w);
}

// The result is passed on only when the records decode, so on ConnectionFailed the contents of
// items must not be used.
int CsRollCall(LoopbackLink &link, std::vector<ST_ROLLCALL_ITEM> &items)
{
    int32_t result = 0;
    QByteArray answer;
    if (!link.Call(LoopbackWire::CsRollCall, {}, result, answer))
        return Loopback::ConnectionFailed;
    Reader r(answer);
    if (!ReadRecords(r, items) || !r.Done())
        return Loopback::ConnectionFailed;
    return result;
}

int FsNewFolder(LoopbackLink &link, const QString &parentId, const QString &name, QString &id)
{
    Writer w;
    w.Text(parentId);
    w.Text(name);
    int32_t result = 0;
    QByteArray answer;
    if (!link.Call(LoopbackWire::FsNewFolder, w.Data(), result, answer))
        return Loopback::ConnectionFailed;
    LoopbackWire::Reader r(answer);
    // The text is read for a non-zero result too, so id is overwritten whenever a reply came.
    id = r.Text();
    return r.Done() ? result : Loopback::ConnectionFailed;
}

int FsRename(LoopbackLink &link, const QString &id, const QString &name)
{
    Writer w;
    w.Text(id);
    w.Text(name);
    return Simple(link, LoopbackWire::FsRename, w);
}

// Names both the old and the new parent, in that order; swapping them would ask for the opposite
// move.
int FsMove(LoopbackLink &link, const QString &id, const QString &parentId,
           const QString &newParentId)
{
    Writer w;
    w.Text(id);
    w.Text(parentId);
    w.Text(newParentId);
    return Simple(link, LoopbackWire::FsMove, w);
}

int FsDelete(LoopbackLink &link, const QString &id)
{
    Writer w;
    w.Text(id);
    return Simple(link, LoopbackWire::FsDelete, w);
}

// An upload takes three steps: this call announces the size and gets an id, FsUploadData sends the
// pieces under that id, and FsUploadEnd finishes or cancels. All three use the request type
// FsUpload, and the first byte says which step it is.
int FsUploadBegin(LoopbackLink &link, const QString &parentId, const QString &name,
                  uint32_t size, bool convert, QString &id)
{
    Writer w;
    w.U8(LoopbackWire::FsUploadBegin);
    w.Text(parentId);
    w.Text(name);
    w.U32(size);
    w.U8(convert ? 1 : 0);
    int32_t result = 0;
    QByteArray answer;
    if (!link.Call(LoopbackWire::FsUpload, w.Data(), result, answer))
        return Loopback::ConnectionFailed;
    LoopbackWire::Reader r(answer);
    id = r.Text();
    return r.Done() ? result : Loopback::ConnectionFailed;
}

int FsUploadData(LoopbackLink &link, const QString &id, uint32_t offset, const QByteArray &bytes)
{
    // Larger pieces are refused with -1, not split: the caller cuts the file and moves offset on
    // by the size of each piece.
    if (uint32_t(bytes.size()) > LoopbackWire::kMaxFileChunk)
        return -1;
    Writer w;
    w.U8(LoopbackWire::FsUploadData);
    w.Text(id);
    w.U32(offset);
    w.Bytes(bytes);
    return Simple(link, LoopbackWire::FsUpload, w);
}

int FsUploadEnd(LoopbackLink &link, const QString &id, bool cancel)
{
    Writer w;
    // Finishing and cancelling differ only in this byte.
    w.U8(cancel ? LoopbackWire::FsUploadCancel : LoopbackWire::FsUploadEnd);
    w.Text(id);
    return Simple(link, LoopbackWire::FsUpload, w);
}

int FsRead(LoopbackLink &link, const QString &id, uint16_t page, uint32_t offset, uint32_t max,
           QByteArray &bytes, uint32_t &total)
{
    Writer w;
    w.Text(id);
    w.U16(page);
    w.U32(offset);
    // The request is cut to one chunk, so a caller that wants more must call again with offset
    // moved on by the bytes it received.
    w.U32(std::min(max, LoopbackWire::kMaxFileChunk));
    int32_t result = 0;
    QByteArray answer;
    if (!link.Call(LoopbackWire::FsRead, w.Data(), result, answer))
        return Loopback::ConnectionFailed;
    // A failure must come with an empty answer, and leaves bytes and total untouched.
    if (result != 0)
        return answer.isEmpty() ? result : Loopback::ConnectionFailed;
    LoopbackWire::Reader r(answer);
    total = r.U32();
    bytes = r.Bytes(LoopbackWire::kMaxFileChunk);
    return r.Done() ? 0 : Loopback::ConnectionFailed;
}

int FsList(LoopbackLink &link, std::vector<FileStoreItem> &items)
{
    int32_t result = 0;
    QByteArray answer;
    if (!link.Call(LoopbackWire::FsList, QByteArray(), result, answer))
        return Loopback::ConnectionFailed;
    if (result != 0)
        return answer.isEmpty() ? result : Loopback::ConnectionFailed;
    // Decoded into a list of its own first, so items keeps its old contents unless the whole
    // answer is good.
    std::optional<std::vector<FileStoreItem>> decoded = DecodeFileStoreItems(answer);
    if (!decoded)
        return Loopback::ConnectionFailed;
    items = std::move(*decoded);
    return 0;
}

} // namespace LoopbackRemote
