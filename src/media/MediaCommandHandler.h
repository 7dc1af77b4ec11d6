#pragma once

#include <cstdint>
#include <functional>

class XMediaManager;

// Carries out the data messages of other clients that concern the own media devices:
// 0x103 (send the device-parameter block), 0x105 (apply a settable block) and 0x107 (steer a
// camera). The controller's dispatcher hands them over with sender and target.
//
// Changes to the own devices (0x105, 0x107) are accepted only when
//   - they are addressed to this client (target = own user id), and
//   - the sender has the right to change them: the rights predicate decides. The room
//     controller supplies the conference's rule (e.g. the chair); without one, only the own
//     client is allowed.
// A refused or malformed message is logged and dropped.
class CMediaCommandHandler
{
public:
    using RightsPredicate = std::function<bool(std::uint16_t senderUserId)>;

    explicit CMediaCommandHandler(XMediaManager &media);

    void SetRightsPredicate(RightsPredicate predicate);
    // The default rule: only the own user id.
    bool HasDeviceRights(std::uint16_t sender) const;

    // True when the code is one of the three (handled or refused).
    bool OnSubCommand(std::uint16_t from, std::uint16_t to, std::uint16_t code,
                      const void *data, std::uint16_t length);

private:
    bool IsForOwnDevices(std::uint16_t from, std::uint16_t to, const char *what) const;

    XMediaManager &m_media;
    RightsPredicate m_rights;
};
