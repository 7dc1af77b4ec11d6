#include "foundation/HostAddress.h"

bool IsDottedIp(QByteArrayView text)
{
    for (char c : text) {
        if (c != '.' && (c < '0' || c > '9'))
            return false;
    }
    return true;
}
