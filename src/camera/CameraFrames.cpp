/*
 * Builds the byte frames for the serial camera protocols and sends nothing itself. The fixed and
 * variable bytes are laid down first and the checksum is computed from the finished part, so a
 * changed layout also needs its checksum range changed.
 */
#include "camera/CameraFrames.h"

namespace CameraFrames {

namespace {

QByteArray Bytes(std::initializer_list<std::uint8_t> bytes)
{
    QByteArray frame;
    // One byte more than given, so that an appended checksum needs no second allocation.
    frame.reserve(static_cast<qsizetype>(bytes.size()) + 1);
    for (std::uint8_t b : bytes)
        frame.append(static_cast<char>(b));
    return frame;
}

// Both ends of the range are included.
std::uint8_t Sum(const QByteArray &frame, int first, int last)
{
    unsigned sum = 0;
    for (int i = first; i <= last; ++i)
        sum += static_cast<std::uint8_t>(frame.at(i));
    return static_cast<std::uint8_t>(sum & 0xFF);
}

char HexDigit(unsigned nibble)
{
    return "0123456789ABCDEF"[nibble & 0x0F];
}

} // namespace

QByteArray PelcoD(std::uint8_t address, std::uint8_t command1, std::uint8_t command2,
                  std::uint8_t data1, std::uint8_t data2)
{
    QByteArray frame = Bytes({0xFF, address, command1, command2, data1, data2});
    // The leading FF stays out of the sum: address 1, commands 0 and 8, data 0 and 0x20 give 0x29.
    frame.append(static_cast<char>(Sum(frame, 1, 5)));
    return frame;
}

QByteArray PelcoP(std::uint8_t address, std::uint8_t data1, std::uint8_t data2,
                  std::uint8_t data3, std::uint8_t data4)
{
    QByteArray frame = Bytes({0xA0, address, data1, data2, data3, data4, 0xAF});
    std::uint8_t check = 0;
    for (char c : frame)
        check ^= static_cast<std::uint8_t>(c);
    frame.append(static_cast<char>(check));
    return frame;
}

QByteArray VcC50i(std::uint8_t command, std::uint8_t parameter)
{
    return Bytes({0xFF, 0x30, 0x30, 0x00, command, parameter, 0xEF});
}

QByteArray Pwt(std::uint8_t command, std::uint8_t speed)
{
    QByteArray frame = Bytes({0xFA, command, 0x00, 0x00, speed, 0x00});
    frame.append(static_cast<char>(Sum(frame, 0, 5) & 0x7F));
    return frame;
}

QByteArray Tac(const std::array<char, 6> &body)
{
    QByteArray frame("*0000000000");
    for (int i = 0; i < 6; ++i)
        frame[3 + i] = body[static_cast<std::size_t>(i)];
    // The body must be in place before this sum and the digits written after it. With a body of
    // six "0" the sum is 0x2A + 8 * 0x30 = 0x1AA, cut to 0xAA, so the frame ends in "AA".
    const std::uint8_t sum = Sum(frame, 0, 8);
    frame[9] = HexDigit(sum >> 4);
    frame[10] = HexDigit(sum);
    return frame;
}

} // namespace CameraFrames
