/*
 * Turns the queue's byte blocks into typed records and builds such blocks. The readers here reset
 * their output before checking lengths. Transmit and ConfDataChange results point into the block,
 * which must outlive them unchanged; the list readers copy.
 */
#include "interfaces/CsPayload.h"

namespace CsPayload {

namespace {

template<typename T>
bool ReadList(const Block &block, std::vector<T> &out)
{
    out.clear();
    // With 16-byte quit items, 40 bytes fail and 48 give 3 records; an empty block succeeds with
    // an empty list.
    if (block.size() % sizeof(T) != 0)
        return false;
    out.resize(block.size() / sizeof(T));
    if (!out.empty())
        std::memcpy(out.data(), block.data(), block.size());
    return true;
}

} // namespace

bool ReadTransmit(const Block &block, Transmit &out)
{
    out = Transmit{};
    if (!ReadFixed(block, out.header))
        return false;
    // ReadFixed has shown that the 18-byte header fits, so this unsigned subtraction cannot wrap;
    // a 20-byte block allows a length up to 2.
    if (out.header.length > block.size() - sizeof(CS_TRANSMIT_HEADER))
        return false;
    // Set only after the checks: a failed read may leave the header filled, but data null and
    // length 0.
    out.length = out.header.length;
    out.data = out.length ? block.data() + sizeof(CS_TRANSMIT_HEADER) : nullptr;
    return true;
}

bool ReadConfDataChange(const Block &block, ConfDataChange &out)
{
    out = ConfDataChange{};
    if (!ReadFixed(block, out.header))
        return false;
    if (out.header.length > block.size() - sizeof(CS_CONF_DATA_HEADER))
        return false;
    // A change that ends exactly at the end of the structure still passes.
    if (std::size_t(out.header.offset) + out.header.length > sizeof(ST_CONF_ROOM_DATA))
        return false;
    out.length = out.header.length;
    out.data = out.length ? block.data() + sizeof(CS_CONF_DATA_HEADER) : nullptr;
    return true;
}

bool ReadUserItems(const Block &block, std::vector<ST_USER_ITEM_DEPT> &out)
{
    return ReadList(block, out);
}

bool ReadQuitItems(const Block &block, std::vector<CS_USER_QUIT_ITEM> &out)
{
    return ReadList(block, out);
}

Block MakeTransmit(uint16_t toUser, uint16_t fromUser, uint16_t subCommand, const void *data,
                   uint16_t length)
{
    CS_TRANSMIT_HEADER header{};
    header.toUser = toUser;
    header.fromUser = fromUser;
    header.subCommand = subCommand;
    // Null data forces the length to 0, so the header never announces bytes that do not follow.
    header.length = data ? length : 0;
    Block block(sizeof(header) + header.length);
    std::memcpy(block.data(), &header, sizeof(header));
    if (header.length)
        std::memcpy(block.data() + sizeof(header), data, header.length);
    return block;
}

Block MakeConfDataChange(uint16_t offset, const void *data, uint16_t length)
{
    // Value-initialised because the whole header is copied out, reserved bytes included.
    CS_CONF_DATA_HEADER header{};
    header.offset = offset;
    header.length = data ? length : 0;
    Block block(sizeof(header) + header.length);
    std::memcpy(block.data(), &header, sizeof(header));
    if (header.length)
        std::memcpy(block.data() + sizeof(header), data, header.length);
    return block;
}

} // namespace CsPayload
