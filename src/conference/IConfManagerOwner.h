#pragma once

#include "conference/ConfLoginRecord.h"
#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// What the conference manager and the reconnect dialog need of the room controller besides
// its conference and participant callbacks (ICsHandler, IUserHandler). The controller
// implements it; every call is made on the UI thread (a re-log-in fetch runs where it is
// handed).
class IConfManagerOwner
{
public:
    // The room window: owner of the manager's message boxes and receiver of WM_CLOSE and of
    // the connection-state message. Null when no room is open.
    virtual HWND GetRoomHwnd() const = 0;
    virtual QWidget *GetRoomWidget() const = 0;
    // Lets the room window close without asking the user (the controller's m_bExit).
    virtual void SetExitWithoutAsking() = 0;
    // The "autocycle" switch of Client.ini [appinfo]: 0 the plain video rotation, else the
    // automatic one.
    virtual uint8_t GetAutoCycleSwitch() const = 0;
    // A password that arrived already digested (command line); empty when there is none.
    virtual QByteArray GetPreDigestedPassword() const = 0;
    // Runs the program's message box (CDlgPopMsg) modally, owned by the room window; returns
    // IDOK or IDCANCEL.
    virtual int ShowConfMessage(const QString &caption, const QString &text, unsigned countdown,
                                unsigned kind) = 0;
    // The reconnect's log-in, in two halves. The fetch is made on the UI thread when a
    // reconnect starts and runs on the reconnect's worker: it logs in to the conference-server
    // library with the stored parameters and the continue flag set, and writes nothing but the
    // record it returns. The UI thread then takes that record over; 0 when logged in again.
    using ReLoginFetch = std::function<ConfLoginRecord()>;
    virtual ReLoginFetch MakeReLoginFetch() = 0;
    virtual int ApplyReLogin(ConfLoginRecord record) = 0;
    // Set by the room window before it shows the reconnect dialog, cleared by the resume or
    // by leaving the room.
    virtual bool IsConnectionLost() const = 0;
    virtual void SetConnectionLost(bool lost) = 0;

protected:
    ~IConfManagerOwner() = default;
};
