#pragma once

#include <cstdint>

// Codes of the commands that clients of one conference send each other through the conference
// server (ICsManager::SendData; received as queue code 0x513): the one table of them.
constexpr uint16_t SUBCOMMAND_MEDIASTOP = 7;
constexpr uint16_t SUBCOMMAND_CHAT = 0x101;
constexpr uint16_t SUBCOMMAND_SYNCWNDLAYOUT = 0x102;
constexpr uint16_t SUBCOMMAND_GETDEVPARAM = 0x103;
constexpr uint16_t SUBCOMMAND_DEVPARAM = 0x104;
constexpr uint16_t SUBCOMMAND_SETDEVPARAM = 0x105;
constexpr uint16_t SUBCOMMAND_CAMERA = 0x107;
constexpr uint16_t SUBCOMMAND_SCREEN = 0x108;
constexpr uint16_t SUBCOMMAND_MEDIA = 0x10a;
constexpr uint16_t SUBCOMMAND_ASSIST = 0x10b;
constexpr uint16_t SUBCOMMAND_REQUESTASSIST = 0x10c;
constexpr uint16_t SUBCOMMAND_RESPONSEASSIST = 0x10d;
constexpr uint16_t SUBCOMMAND_GROUPUPDATE = 0x112;
constexpr uint16_t SUBCOMMAND_GROUPSWITCH = 0x113;
constexpr uint16_t SUBCOMMAND_GROUPLEAVE = 0x114;
constexpr uint16_t SUBCOMMAND_DISSOLVE = 0x120;
constexpr uint16_t SUBCOMMAND_SOUND = 0x128;
constexpr uint16_t SUBCOMMAND_REQUESTCONTROL = 0x132;
constexpr uint16_t SUBCOMMAND_RESPONSTCONTROL = 0x133;
constexpr uint16_t SUBCOMMAND_VIDEOCMD = 0x134;
constexpr uint16_t SUBCOMMAND_H323CALL = 0x136;
constexpr uint16_t SUBCOMMAND_CHANNEL = 0x137;
constexpr uint16_t SUBCOMMAND_141 = 0x141;   // only received
