#include "FuzzRoom.h"

#include "interfaces/CsCommandCodes.h"
#include "interfaces/CsCommandQueue.h"

#include <cstddef>
#include <cstdint>

namespace {

// The codes the client handles, picked by one input byte; 0xFF takes the next four bytes as
// any code.
constexpr uint32_t kCodes[] = {
    CsCommand::ConfStatus5,     CsCommand::RemovedFromConf, CsCommand::MediaState,
    CsCommand::ConfDataChanged, CsCommand::SelfRecordsChanged, CsCommand::ConfMessageBox,
    CsCommand::RecordingNote,   CsCommand::UserChannels,    CsCommand::UserEnter,
    CsCommand::Presenter,       CsCommand::UserRight,       CsCommand::ControlBarState,
    CsCommand::Transmit,        CsCommand::UserQuit,        CsCommand::BroadcastVideo,
    CsCommand::FloorState,      CsCommand::ConfDataRefresh, CsCommand::DocToolsFlag,
    CsCommand::TimeNotice,      CsCommand::Duration,        CsCommand::Stop,
};
constexpr std::size_t kCodeCount = sizeof(kCodes) / sizeof(kCodes[0]);
constexpr int kMaxEntries = 64;

class Input
{
public:
    Input(const uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    bool Done() const { return m_at >= m_size; }
    uint32_t Number(std::size_t bytes)
    {
        uint32_t value = 0;
        for (std::size_t i = 0; i < bytes && m_at < m_size; ++i)
            value |= uint32_t(m_data[m_at++]) << (8 * i);
        return value;
    }
    std::vector<uint8_t> Take(std::size_t bytes)
    {
        bytes = std::min(bytes, m_size - m_at);
        std::vector<uint8_t> taken(m_data + m_at, m_data + m_at + bytes);
        m_at += bytes;
        return taken;
    }

private:
    const uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

// Entries of the conference-server command queue as the library could leave them: each one a
// code byte (or 0xFF and any code), a 16-bit block length cut to what is left, and the block,
// whose first four bytes are also the entry's value. They are queued and drained by the
// conference manager into the room's handlers; every block reaches its reader with exactly
// the bytes that arrived, so a read past a layout shows as a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzRoom &room = FuzzRoom::Instance();
    CsCommandQueue *queue = room.Conf().GetCommandQueue();
    Input input(data, size);
    for (int i = 0; i < kMaxEntries && !input.Done(); ++i) {
        const uint8_t pick = uint8_t(input.Number(1));
        CsCommandEntry entry;
        entry.code = pick == 0xFF ? input.Number(4) : kCodes[pick % kCodeCount];
        entry.block = input.Take(input.Number(2));
        for (std::size_t b = 0; b < 4 && b < entry.block.size(); ++b)
            entry.value |= uint32_t(entry.block[b]) << (8 * b);
        queue->Push(std::move(entry));
    }
    room.Conf().OnCsCommand();
    room.AfterInput();
    return 0;
}
