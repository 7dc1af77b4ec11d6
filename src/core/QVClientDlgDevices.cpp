// What the room hands to its device dialog.
#include "core/QVClientDlg.h"

#include "foundation/Log.h"

void CQVClientDlg::DeliverDeviceParams(const uint8_t *data, uint16_t length)
{
    if (!data || length == 0)
        return;
    QV_LOG_INFO("device parameters of %u bytes: the room has no device dialog", unsigned(length));
}
