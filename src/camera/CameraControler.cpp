/*
 * Keeps the rate as unsigned and returns the argument unchanged.
 */
#include "camera/CameraControler.h"

int CCameraControler::SetBaudRate(int baudRate)
{
    m_baudRate = static_cast<std::uint32_t>(baudRate);
    return baudRate;
}
