/*
 * Maps the page's values to list rows and back, with -1 for no selection on the list side.
 */
#include "camera/PtzSelection.h"

#include <iterator>

namespace PtzSelection {

namespace {
constexpr int kNoSelectionIndex = 255;
constexpr int kBaudCount = static_cast<int>(std::size(kBaudRates));
} // namespace

int ListItem(int index, int count)
{
    // With 17 items, 16 stays 16, while 17 and -5 both give 0 and 255 gives -1.
    if (index >= 0 && index < count)
        return index;
    if (index == kNoSelectionIndex || count <= 0)
        return kNone;
    return 0;
}

int AddressItem(int address)
{
    if (address == kBroadcastAddress)
        return kAddressCount - 1;
    return address >= 0 && address < kAddressCount ? address : kNone;
}

int AddressOfItem(int item)
{
    // The last row does not show its own index, so it is tested first: 16 gives 253, 15 gives 15.
    if (item == kAddressCount - 1)
        return kBroadcastAddress;
    return item >= 0 && item < kAddressCount ? item : 0;
}

int BaudItem(int baudRate)
{
    for (int i = 0; i < kBaudCount; ++i) {
        if (kBaudRates[i] == baudRate)
            return i;
    }
    return kNone;
}

int BaudOfItem(int item)
{
    return item >= 0 && item < kBaudCount ? kBaudRates[item] : kDefaultBaudRate;
}

} // namespace PtzSelection
