#pragma once

#include "interfaces/CsRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class XConfManager;

// What the chair's dialogs (conference settings, roll call, H.323 dialing, the marquee editor)
// need of the room controller: the conference manager their reads and writes go through, the
// chair test, the program's message box, the participants in the room and the log-in that the
// roll-call query repeats. The room controller implements it; tests use the shared fake. Every
// call is made on the UI thread.
class IChairDialogHost
{
public:
    // Null outside a conference.
    virtual XConfManager *GetConfManager() const = 0;
    // The chair role, or the own user of a chair kind (0 or 5).
    virtual bool IsSelfPrivileged() const = 0;
    // The program's message box, run modally; IDOK or IDCANCEL.
    virtual int ShowMessageBox(const QString &caption, const QString &text, unsigned kind) = 0;
    // The participants in the room now.
    virtual std::vector<ST_USER_ITEM_DEPT> GetUsers() = 0;
    // Whether a participant of the participant tree has this display name.
    virtual bool HasParticipantNamed(const QString &name) const = 0;

    // The conference log-in as the roll-call query repeats it (narrow texts of the text mode).
    struct RollCallLogin
    {
        QByteArray userName;
        QByteArray password;
        uint32_t confId = 0;
    };
    virtual RollCallLogin GetRollCallLogin() const = 0;

protected:
    ~IChairDialogHost() = default;
};
