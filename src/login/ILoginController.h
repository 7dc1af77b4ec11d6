#pragma once

#include <cstdint>

class XConfManager;

// The process-wide room controller as the windows below it see it: the log-in, list,
// invitation and network-settings windows read and clear its log-in marks, and the room window
// sets its exit flag. The controller publishes itself here when the application creates it.
class ILoginController
{
public:
    virtual ~ILoginController() = default;

    // Clears the repeat-login and removed-user marks at the start of a log-in.
    virtual void ClearLoginMarks() = 0;
    // Set when the IM bridge reports the account logged in elsewhere.
    virtual int GetRepeatLogin() const = 0;
    virtual void SetRepeatLogin(int value) = 0;
    // Set when the chair removed this client from its conference.
    virtual int GetKillMark() const = 0;
    virtual void SetKillMark(int value) = 0;
    // The conference kind of the room being entered (written by the invitation pop-up).
    virtual uint8_t GetRoomKind() const = 0;
    virtual void SetRoomKind(uint8_t kind) = 0;
    // Set while the program or the room leaves without asking.
    virtual int GetExitFlag() const = 0;
    virtual void SetExitFlag(int value) = 0;

    // The open room window, if any, and its conference.
    virtual bool HasRoomWindow() const = 0;
    virtual uint32_t GetRoomConfId() const = 0;
    // Stops the room's work and closes the room window; with reShowList the list shows again.
    virtual void CloseRoom(bool reShowList) = 0;
    virtual XConfManager *GetConfManager() const = 0;

    // Whether the room's captures run; a camera-mode change releases and recreates them.
    virtual bool IsMediaActive() const = 0;
    virtual void ReleaseCaptures() = 0;
    virtual void RecreateCaptures() = 0;
};

// The controller as published by the application; null while there is none.
extern ILoginController *g_pLoginController;
