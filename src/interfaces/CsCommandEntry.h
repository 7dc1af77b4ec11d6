#pragma once

#include "interfaces/CsCommandCodes.h"

#include <cstdint>
#include <vector>

// One entry of the conference-server command queue. The code says whether the entry carries a
// plain value or a byte block (CsCommand::IsBlockCode). The block is owned by the entry and its
// size is the number of bytes that actually arrived, so every reader can check a layout's
// lengths against it (CsPayload.h). Lists of records (0x504, 0x506, 0x515) arrive as their
// records one after another.
struct CsCommandEntry
{
    uint32_t code = CsCommand::Stop;
    uint32_t value = 0;
    std::vector<uint8_t> block;
};
