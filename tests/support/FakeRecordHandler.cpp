/*
 * Adds odd blocks to the block and byte totals too, so OddBlocks() is a part of Blocks().
 */
#include "support/FakeRecordHandler.h"

void FakeRecordHandler::OnAudioData(std::uint32_t, const std::uint8_t *data,
                                    std::uint16_t length)
{
    if (!data || length != 640)
        ++m_oddBlocks;
    ++m_blocks;
    m_bytes += length;
}

void FakeRecordHandler::OnExtraData(std::uint32_t, const std::uint8_t *, std::uint16_t)
{
    ++m_extraBlocks;
}
