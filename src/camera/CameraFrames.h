#pragma once

#include <QByteArray>

#include <array>

#include <cstdint>

// Frame builders of the serial camera protocols, with their checksums.
namespace CameraFrames {

// Pelco-D, 7 bytes: FF, address, command 1, command 2, data 1, data 2, and the sum of bytes
// 1 to 5 modulo 256.
QByteArray PelcoD(std::uint8_t address, std::uint8_t command1, std::uint8_t command2,
                  std::uint8_t data1, std::uint8_t data2);

// Pelco-P, 8 bytes: A0, address, data 1 to 4, AF, and the exclusive or of bytes 0 to 6.
QByteArray PelcoP(std::uint8_t address, std::uint8_t data1, std::uint8_t data2,
                  std::uint8_t data3, std::uint8_t data4);

// VC-C50i, 7 bytes: FF 30 30 00, command, parameter, EF.
QByteArray VcC50i(std::uint8_t command, std::uint8_t parameter);

// PWT, 7 bytes: FA, command, 00 00, speed, 00, and the sum of bytes 0 to 5 with the top bit
// cleared.
QByteArray Pwt(std::uint8_t command, std::uint8_t speed);

// TAC, 11 bytes: "*" and ten "0", with the given bytes 3 to 8 put in, then bytes 9 and 10 set
// to the sum of bytes 0 to 8 modulo 256 as two upper-case hexadecimal digits.
QByteArray Tac(const std::array<char, 6> &body);

} // namespace CameraFrames
