#pragma once

#include "interfaces/RecordHandler.h"

#include <atomic>
#include <cstdint>

// Stands in for the local recording where the media library's delivery is under test: counts
// the blocks and bytes handed to it (from any thread) and notes what does not look like a
// 20-ms block of 16 kHz mono PCM.
class FakeRecordHandler final : public IRecordHandler
{
public:
    void OnAudioData(std::uint32_t source, const std::uint8_t *data,
                     std::uint16_t length) override;
    // The recording takes nothing from here; counted so that a test sees it is not used.
    void OnExtraData(std::uint32_t source, const std::uint8_t *data,
                     std::uint16_t length) override;

    int Blocks() const { return m_blocks.load(); }
    std::uint64_t Bytes() const { return m_bytes.load(); }
    // Blocks without data or of another length than 640 bytes.
    int OddBlocks() const { return m_oddBlocks.load(); }
    int ExtraBlocks() const { return m_extraBlocks.load(); }

private:
    std::atomic<int> m_blocks{0};
    std::atomic<std::uint64_t> m_bytes{0};
    std::atomic<int> m_oddBlocks{0};
    std::atomic<int> m_extraBlocks{0};
};
