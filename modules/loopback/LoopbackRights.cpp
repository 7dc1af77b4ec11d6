// What a participant's role lets him send to the others: the server answers a command that his
// role does not allow with a refusal, and nobody receives it.
#include "LoopbackService.h"

#include "interfaces/SubCommandCodes.h"

using namespace Loopback;

bool LoopbackService::IsPresenting(const CsSession &session) const
{
    const ConfState *conf = FindConf(session.confId);
    return conf && session.userId != 0 && conf->presenterId == session.userId;
}

int LoopbackService::SendDataRefusal(const CsSession &session, uint16_t code, const void *data,
                                     uint16_t length) const
{
    const bool chair = session.role == 2;
    const bool leads = chair || IsPresenting(session);
    // The first byte says whether a share starts; stopping one is everybody's.
    const bool starts = length == 0 || static_cast<const uint8_t *>(data)[0] != 0;
    switch (code) {
    case SUBCOMMAND_SETDEVPARAM:
    case SUBCOMMAND_CAMERA:
    case SUBCOMMAND_DISSOLVE:
        return chair ? 0 : NoRight;
    case SUBCOMMAND_SYNCWNDLAYOUT:
        return leads ? 0 : NoRight;
    case SUBCOMMAND_SCREEN:
    case SUBCOMMAND_MEDIA:
        return leads || !starts ? 0 : NoRight;
    default:
        return 0;
    }
}
