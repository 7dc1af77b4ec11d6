#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

// The messages through which the libraries' callbacks reach the room on the UI thread.
// Network event: wParam the event code below, lParam the status.
constexpr UINT WM_NETMSG = WM_USER + 256;
// Document notice: wParam 1, 2 or 3; lParam a value, for 3 the data is a DocNotice3.
constexpr UINT WM_DOCNOTICE = WM_USER + 273;

// Network-event codes.
enum NetMsgCode : std::uint32_t {
    NETMSG_CONNECTED_MEDIASERVER = 0x3003,
    NETMSG_CONNECTED_STREAMSERVER = 0x3004,
    NETMSG_MEDIA_STATUS_F = 0x300F,
    NETMSG_MEDIA_STATUS_10 = 0x3010,
    NETMSG_MEDIA_STATUS_12 = 0x3012,
    NETMSG_MEDIA_STATUS_13 = 0x3013,
    NETMSG_MEDIA_EVENT_18 = 0x3018,
    NETMSG_WB_FILELIST = 0x3020,
    NETMSG_WB_MSGRESULt = 0x3021,
    NETMSG_SCREEN_LOGIN = 0x3030,
    NETMSG_SCREEN_SEND_REQ = 0x3031,
    NETMSG_SCREEN_MSGOFRECEVIER = 0x3032,
    NETMSG_SCREEN_MSGOFSENDER = 0x3033,
    NETMSG_SCREEN_SHARE = 0x3034,
    NETMSG_VIDEO_SYNC = 0x3050,
};

// Codes of document notice 3 beyond the library's own: a view was opened, closed or made the
// active one (value the view id).
constexpr std::uint16_t kDocViewOpened = 100;
constexpr std::uint16_t kDocViewClosed = 101;
constexpr std::uint16_t kDocViewActivated = 102;

// The three values of document notice 3.
struct DocNotice3
{
    std::uint16_t code = 0;
    std::int32_t value = 0;
    std::uint32_t value2 = 0;
};

