#pragma once

#include <cstdint>

// The X11 keysym of a virtual-key code of the remote-control messages; 0 for codes without
// one (such a key is not pressed).
std::uint32_t KeysymForVirtualKey(std::uint32_t virtualKey);
