#pragma once

#include "camera/SerialCameraControler.h"

#include <array>
#include <cstdint>

// The four payload bytes of one Pelco frame: command 1, command 2, data 1, data 2 in Pelco-D;
// data 1 to data 4 in Pelco-P.
using PelcoCommand = std::array<std::uint8_t, 4>;

struct PelcoCommandSet
{
    PelcoCommand left;
    PelcoCommand right;
    PelcoCommand up;
    PelcoCommand down;
    PelcoCommand zoomA;
    PelcoCommand zoomB;
    PelcoCommand panTiltStop;
    PelcoCommand zoomStop;
};

enum class PelcoFraming { D, P };

// Common part of the Pelco-D and Pelco-P cameras: one frame per operation, the camera address
// written into byte 1, the checksum of the framing, and the move flags.
class CPelcoControler : public CSerialCameraControler
{
public:
    void Close() override { ClosePort(); }
    int TurnLeft() override { return Move(m_panTiltMoving, Frame(m_commands.left)); }
    int TurnRight() override { return Move(m_panTiltMoving, Frame(m_commands.right)); }
    int TurnUp() override { return Move(m_panTiltMoving, Frame(m_commands.up)); }
    int TurnDown() override { return Move(m_panTiltMoving, Frame(m_commands.down)); }
    int ZoomA() override { return Move(m_zoomMoving, Frame(m_commands.zoomA)); }
    int ZoomB() override { return Move(m_zoomMoving, Frame(m_commands.zoomB)); }
    // Stops what runs: the pan/tilt stop frame when a pan or tilt runs, then the zoom stop
    // frame when a zoom runs. 0 when a stop frame could not be written.
    int Stop() override;
    void SetAddress(unsigned char address) override;

    std::uint8_t GetAddress() const { return m_address; }

protected:
    // addressOffset: what SetAddress adds to the address it is given.
    CPelcoControler(PelcoFraming framing, const PelcoCommandSet &commands,
                    std::uint32_t baudRate, std::uint8_t addressOffset);

private:
    QByteArray Frame(const PelcoCommand &command) const;

    PelcoFraming m_framing;
    const PelcoCommandSet &m_commands;
    std::uint8_t m_addressOffset;
    std::uint8_t m_address = 1;
};
