#pragma once

#include "LoopbackFileStore.h"
#include "LoopbackLink.h"

#include "interfaces/CsRecords.h"
#include "interfaces/DsRecords.h"
#include "interfaces/ImRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// The stand-ins' requests to the loopback server, one function per request: each sends the
// request's fields, waits for the reply and reads it with every length checked. A link that
// fails or a reply that does not read cleanly answers ConnectionFailed (-1), as a broken
// connection to a real server would.
namespace LoopbackRemote {

constexpr uint32_t kMaxRecords = 4096;

int CsConnect(LoopbackLink &link, const QString &server, const QString &version,
              QString &serverVersion, QString &updateUrl, QString &updateDigest,
              std::vector<ST_UPDATE_SERVER> &updateServers);
int CsLogin(LoopbackLink &link, uint32_t confId, const QString &userName,
            const QByteArray &passwordDigest, uint8_t role, uint16_t &detailSeconds,
            uint16_t &userId, ST_CONF_LOGIN_INFO &loginInfo, ST_CONF_INFO &confInfo);
void CsLogout(LoopbackLink &link);
int CsSendData(LoopbackLink &link, uint16_t target, uint16_t code, const void *data,
               uint16_t length);
int CsWriteConfData(LoopbackLink &link, uint16_t offset, uint16_t length, const void *data);
// A speed-test probe through the server: true when the relay answered with the bytes sent.
bool SpeedProbe(LoopbackLink &link, const QString &mediaAddress, const QByteArray &bytes,
                int timeoutMs);
int CsWriteUserData(LoopbackLink &link, uint16_t userId, uint16_t offset, uint16_t length,
                    const void *data);
int CsApplyFloor(LoopbackLink &link, bool apply);
int CsAwardSpeak(LoopbackLink &link, uint16_t userId, uint8_t status);
int CsApplyChair(LoopbackLink &link, const QByteArray &chairPassword);
int CsGiveUpChair(LoopbackLink &link);
int CsRemoveUser(LoopbackLink &link, uint16_t userId);
int CsMakePresenter(LoopbackLink &link, uint16_t userId, uint8_t on);
int CsUserRecords(LoopbackLink &link, std::vector<ST_USER_ITEM_DEPT> &users);
int CsSetLock(LoopbackLink &link, uint32_t value);
int CsSetMode(LoopbackLink &link, uint8_t mode);
int CsRollCall(LoopbackLink &link, std::vector<ST_ROLLCALL_ITEM> &items);
int CsBroadcast(LoopbackLink &link, uint16_t mediaId, bool start);
int DocLogin(LoopbackLink &link, uint32_t confId);
void DocLogout(LoopbackLink &link);
int CsMediaRequest(LoopbackLink &link, uint16_t mediaId);

// The conference's file store: 0 or a FileStore::Refusal of the server (-1: no answer).
int FsNewFolder(LoopbackLink &link, const QString &parentId, const QString &name, QString &id);
int FsRename(LoopbackLink &link, const QString &id, const QString &name);
int FsMove(LoopbackLink &link, const QString &id, const QString &parentId,
           const QString &newParentId);
int FsDelete(LoopbackLink &link, const QString &id);
int FsUploadBegin(LoopbackLink &link, const QString &parentId, const QString &name,
                  uint32_t size, bool convert, QString &id);
int FsUploadData(LoopbackLink &link, const QString &id, uint32_t offset, const QByteArray &bytes);
int FsUploadEnd(LoopbackLink &link, const QString &id, bool cancel);
int FsRead(LoopbackLink &link, const QString &id, uint16_t page, uint32_t offset, uint32_t max,
           QByteArray &bytes, uint32_t &total);
int FsList(LoopbackLink &link, std::vector<FileStoreItem> &items);

int DsConfList(LoopbackLink &link, const QString &server, uint32_t confId,
               const QString &userName, const QByteArray &passwordDigest, int type,
               std::vector<ST_CONF_ITEM> &items, bool &shortRecords);
int DsServerList(LoopbackLink &link, uint32_t confId, std::vector<ST_SERVER_ADDR> &servers);

// The IM server that the data server names: 0 and its address and port, else 1.
int DsImServer(LoopbackLink &link, const QString &server, QString &imAddress, int &imPort);

// IM: 1 when the server accepted the log-in, 0 when not (or the link failed).
int ImLogin(LoopbackLink &link, const QString &address, int port, const QString &userName,
            const QByteArray &password, const QByteArray &preDigested);
void ImLogout(LoopbackLink &link);
// Invitations through the IM server: 0, or the server's refusal (-1).
int ImInviteUsers(LoopbackLink &link, uint32_t confId, const std::vector<uint32_t> &webIds);
int ImRefuse(LoopbackLink &link, const ST_CONF_INVITE &invite);

// Reads `count` (u32, at most kMaxRecords) packed records; false on any fault.
template<typename Record>
bool ReadRecords(LoopbackWire::Reader &r, std::vector<Record> &records)
{
    records.clear();
    const uint32_t count = r.U32();
    if (r.Failed() || count > kMaxRecords)
        return false;
    records.resize(count);
    for (Record &record : records) {
        if (!r.Packed(record))
            return false;
    }
    return true;
}

template<typename Record>
void WriteRecords(LoopbackWire::Writer &w, const std::vector<Record> &records)
{
    const std::size_t count = std::min<std::size_t>(records.size(), kMaxRecords);
    w.U32(uint32_t(count));
    for (std::size_t i = 0; i < count; ++i)
        w.Packed(records[i]);
}

} // namespace LoopbackRemote
