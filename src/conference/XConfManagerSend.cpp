// Commands sent to the other clients of the conference.

#include "conference/XConfManager.h"

#include "conference/ConfCommandRecords.h"
#include "interfaces/SubCommandCodes.h"

#include "foundation/Log.h"
#include "foundation/TextConvert.h"

#include <cstring>

int XConfManager::SendConfCommand(uint16_t target, uint16_t code, const void *data,
                                  uint16_t length)
{
    if (!m_pCsManager)
        return -1;
    const int result = m_pCsManager->SendData(target, code, data, length);
    // The room sends its layout by itself as its windows are placed (someone joins, a video
    // starts): refused, the role went while the commands that say so were on their way. The
    // user asked for nothing, and the room keeps its layout.
    if (code == SUBCOMMAND_SYNCWNDLAYOUT) {
        if (result == CsResult::NoRight)
            QV_LOG_INFO("the server refused the layout: the role that sends it is gone");
        return result;
    }
    return TellRefusal(result);
}

int XConfManager::SendConfCommandTo(uint16_t target, uint8_t value)
{
    return SendConfCommand(target, SUBCOMMAND_ASSIST, &value, 1);
}

int XConfManager::SendFormattedCommand(const QString &address, uint8_t value)
{
    if (!m_pCsManager)
        return -1;
    const QByteArray narrow = CTextConvert::ToMultiByte(address);
    ST_H323_CALL_REQUEST request{};
    // A cut address would call somebody else: an address that does not fit is not sent.
    if (narrow.size() >= qsizetype(sizeof(request.address))) {
        QV_LOG_WARN("H.323 address of %d bytes does not fit its field; not sent",
                    int(narrow.size()));
        return -1;
    }
    std::memcpy(request.address, narrow.constData(), std::size_t(narrow.size()));
    request.confId = GetConfId();
    request.value = value;
    return SendConfCommand(0, SUBCOMMAND_H323CALL, &request, sizeof(request));
}

int XConfManager::SendChannelCommand(uint16_t mediaId)
{
    const uint8_t channel = uint8_t(mediaId & 7);
    return SendConfCommand(uint16_t(mediaId - channel), SUBCOMMAND_CHANNEL, &channel, 1);
}
