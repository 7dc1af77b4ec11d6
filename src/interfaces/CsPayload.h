#pragma once

#include "interfaces/CsPayloadBlocks.h"
#include "interfaces/CsRecords.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Readers of the command queue's byte blocks. Each one checks the layout against the bytes
// that arrived and returns false for a block that is too short, a length field that reaches
// past the block, or a list whose size is not a whole number of records. Nothing is read
// outside the block; the caller logs and drops what fails.
namespace CsPayload {

using Block = std::vector<uint8_t>;

// A fixed-layout block (CS_MEDIA_STATE_BLOCK, CS_PRESENTER_BLOCK, ...): at least sizeof(T)
// bytes; longer blocks are accepted and their tail ignored.
template<typename T>
bool ReadFixed(const Block &block, T &out)
{
    if (block.size() < sizeof(T))
        return false;
    std::memcpy(&out, block.data(), sizeof(T));
    return true;
}

// 0x513: the header and a view of the `length` data bytes that follow it.
struct Transmit
{
    CS_TRANSMIT_HEADER header{};
    const uint8_t *data = nullptr;    // points into the block; null when length is 0
    uint16_t length = 0;
};
bool ReadTransmit(const Block &block, Transmit &out);

// 0x365: the header and a view of the changed bytes. Also false when offset + length reaches
// past ST_CONF_ROOM_DATA.
struct ConfDataChange
{
    CS_CONF_DATA_HEADER header{};
    const uint8_t *data = nullptr;
    uint16_t length = 0;
};
bool ReadConfDataChange(const Block &block, ConfDataChange &out);

// 0x504, 0x506: the participant records, in order.
bool ReadUserItems(const Block &block, std::vector<ST_USER_ITEM_DEPT> &out);

// 0x515: the records of the participants that left, in order.
bool ReadQuitItems(const Block &block, std::vector<CS_USER_QUIT_ITEM> &out);

// Writers, used by the library side to build the blocks.
Block MakeTransmit(uint16_t toUser, uint16_t fromUser, uint16_t subCommand, const void *data,
                   uint16_t length);
Block MakeConfDataChange(uint16_t offset, const void *data, uint16_t length);
template<typename T>
Block MakeFixed(const T &value)
{
    Block block(sizeof(T));
    std::memcpy(block.data(), &value, sizeof(T));
    return block;
}
template<typename T>
Block MakeList(const std::vector<T> &items)
{
    Block block(items.size() * sizeof(T));
    if (!items.empty())
        std::memcpy(block.data(), items.data(), block.size());
    return block;
}

} // namespace CsPayload
