/*
 * Holds one registered room pointer without owning it; Get returns null until Set.
 */
#include "ui/ToolkitRoom.h"

namespace {
IToolkitRoom *g_pToolkitRoom = nullptr;
}

namespace ToolkitRoom {

void Set(IToolkitRoom *room)
{
    g_pToolkitRoom = room;
}

IToolkitRoom *Get()
{
    return g_pToolkitRoom;
}

} // namespace ToolkitRoom
