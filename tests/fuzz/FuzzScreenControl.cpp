#include "ScreenControlAction.h"

#include "LoopbackWire.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int16_t Le16(const uint8_t *data)
{
    return int16_t(uint16_t(data[0] | data[1] << 8));
}

// A pointer action lands inside the shared area; the other kinds carry what they need.
void Check(const ScreenControlAction &action, const QRect &area)
{
    switch (action.kind) {
    case ScreenControlAction::Pointer:
        if (!area.contains(action.point))
            std::abort();
        break;
    case ScreenControlAction::Key:
        if (action.keysym == 0)
            std::abort();
        break;
    case ScreenControlAction::Wheel:
        if (action.button != 4 && action.button != 5)
            std::abort();
        break;
    case ScreenControlAction::None:
        break;
    }
}

} // namespace

// A remote-control message as the sharer receives it: twelve bytes place the shared screen
// area (x, y, width, height) and the picture the viewer sees (width, height), then comes a
// media frame of the loopback wire. A frame that decodes as a control message is read and
// turned into its action on the area; the bytes after the placement are also read directly
// as a control payload, so the action is reached without a valid frame around it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 12)
        return 0;
    const QRect area(Le16(data), Le16(data + 2), Le16(data + 4), Le16(data + 6));
    const QSize picture(Le16(data + 8), Le16(data + 10));
    const QByteArray rest(reinterpret_cast<const char *>(data + 12), qsizetype(size - 12));

    std::uint16_t sharer = 0;
    ScreenControlMessage message;
    LoopbackWire::MediaHeader header;
    QByteArray payload;
    if (LoopbackWire::DecodeMedia(rest, header, payload)
        && header.kind == LoopbackWire::MediaScreenControl) {
        // The wire let it through: it must read as a control payload.
        if (!ReadScreenControl(payload, sharer, message))
            std::abort();
        Check(ScreenControlActionFor(message, area, picture), area);
    }
    if (ReadScreenControl(rest, sharer, message))
        Check(ScreenControlActionFor(message, area, picture), area);
    return 0;
}
