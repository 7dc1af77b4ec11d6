#pragma once

// How the camera settings page turns its four values into list selections and back.
namespace PtzSelection {

constexpr int kNone = -1;
constexpr int kAddressCount = 17;    // "0" to "15", then "253"
constexpr int kBroadcastAddress = 253;
constexpr int kBaudRates[] = {1200, 2400, 4800, 9600, 14400, 19200};
constexpr int kDefaultBaudRate = 9600;

// The item that index selects in a list of count items: the index itself when it is in the
// list; 255 selects nothing; any other index selects item 0, or nothing in an empty list.
int ListItem(int index, int count);
// The address item: 253 is item 16, any other address the item of that index (nothing when
// there is no such item).
int AddressItem(int address);
// The number an address item shows; 0 when nothing is selected.
int AddressOfItem(int item);
// The baud-rate item of a rate; nothing for a rate that is not in the list.
int BaudItem(int baudRate);
// The rate of a baud-rate item; 9600 when nothing is selected.
int BaudOfItem(int item);

} // namespace PtzSelection
