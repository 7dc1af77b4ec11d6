#include "FuzzRoom.h"

#include "interfaces/SubCommandCodes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The sub-command codes, picked by one input byte; a byte past the table is 0x100 + it.
constexpr uint16_t kCodes[] = {
    SUBCOMMAND_GETDEVPARAM,  SUBCOMMAND_SETDEVPARAM,     SUBCOMMAND_CAMERA,
    SUBCOMMAND_CHAT,         SUBCOMMAND_SYNCWNDLAYOUT,   SUBCOMMAND_DEVPARAM,
    SUBCOMMAND_SCREEN,       SUBCOMMAND_MEDIA,           SUBCOMMAND_ASSIST,
    SUBCOMMAND_REQUESTASSIST, SUBCOMMAND_RESPONSEASSIST, SUBCOMMAND_GROUPUPDATE,
    SUBCOMMAND_GROUPSWITCH,  SUBCOMMAND_GROUPLEAVE,      SUBCOMMAND_DISSOLVE,
    SUBCOMMAND_SOUND,        SUBCOMMAND_REQUESTCONTROL,  SUBCOMMAND_RESPONSTCONTROL,
    SUBCOMMAND_VIDEOCMD,     SUBCOMMAND_141,             SUBCOMMAND_MEDIASTOP,
};
constexpr std::size_t kCodeCount = sizeof(kCodes) / sizeof(kCodes[0]);

} // namespace

// One command another client sends this one, as the room's dispatcher receives it: four
// header bytes (code, sender, target, the room's sharing state), then the payload. The media
// manager's handler is attached, so device parameters (0x103, 0x105) and camera commands
// (0x107) reach it. The payload is handed over in a buffer of exactly its length (none when
// empty), so a handler that reads past what arrived shows as a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    FuzzRoom &room = FuzzRoom::Instance();
    const uint16_t code = data[0] < kCodeCount ? kCodes[data[0]] : uint16_t(0x100 + data[0]);
    const uint16_t from = room.User(data[1] & 7, uint16_t(data[1] << 3));
    const uint16_t to = room.User(data[2] & 7, uint16_t(data[2] << 3));
    CRoomControlState &state = room.Room().State();
    state.screenBroadcast = data[3] & 3;
    state.mediaShareState = (data[3] >> 2) & 3;
    state.receiversAdded = (data[3] & 0x10) != 0;
    state.monitorMode = (data[3] & 0x20) != 0;
    if (data[3] & 0x40)
        state.remoteChannelId = from;

    const std::size_t length = std::min<std::size_t>(size - 4, 0xFFFF);
    std::unique_ptr<uint8_t[]> payload;
    if (length) {
        payload = std::make_unique<uint8_t[]>(length);
        std::memcpy(payload.get(), data + 4, length);
    }
    room.Room().Dispatcher().OnTransmitCommand(to, from, code, payload.get(), uint16_t(length));
    room.AfterInput();
    return 0;
}
