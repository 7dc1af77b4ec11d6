#pragma once

#include <QString>

#include <cstdint>

class QWidget;
class XConfManager;

// What the participant panel and its trees need of the room controller: who the own user is,
// whether he may act on others, the conference manager the actions go through, the program's
// message box and what the video windows show. The room controller implements it; tests use
// the shared fake. Every call is made on the UI thread.
class IUserTreeHost
{
public:
    // The chair role, or the own user of a chair kind (0 or 5).
    virtual bool IsSelfPrivileged() const = 0;
    // The own user is of a chair kind (0 or 5): he may remove somebody.
    virtual bool IsSelfChairKind() const = 0;
    virtual uint16_t GetSelfUserId() const = 0;
    // Null outside a conference.
    virtual XConfManager *GetConfManager() const = 0;
    // The program's message box, run modally; IDOK or IDCANCEL.
    virtual int ShowMessageBox(const QString &caption, const QString &text, unsigned kind) = 0;
    // Whether a video window of the room shows the media id on screen.
    virtual bool IsMediaShown(uint16_t mediaId) const = 0;
    // The controller's preview window, which shows one participant's video beside the panel
    // (the conference manager's SetUserRight starts and ends it); null when there is none.
    virtual QWidget *GetPreviewWindow() const = 0;
    // The media id the preview window shows; 0 when it shows nothing.
    virtual uint16_t GetPreviewMediaId() const = 0;
    // The video window of the room's layout that shows the media id marks on its speaking
    // indicator whether the channel is open.
    virtual void MarkVideoChannel(uint16_t mediaId, bool open) = 0;
    // The participant's entry in the controller's request map (0 when he has none): 1 an open
    // presenter request, 2 an open speak request, 3 a presenter request granted.
    virtual uint8_t GetRequestEntry(uint16_t userId) const = 0;
    virtual void SetRequestEntry(uint16_t userId, uint8_t value) = 0;
    // Opens the device settings of a participant (the own devices for the own user).
    virtual void ShowDeviceSettings(uint16_t userId) = 0;
    // Remote assistance with a participant as the chair's context panel offers it: running
    // (this client controls a screen or waits for an answer: the entry ends it) and enabled
    // (the conference allows it and the state lets it reach this participant).
    struct AssistEntry
    {
        bool running = false;
        bool enabled = false;
    };
    virtual AssistEntry GetAssistEntry(uint16_t userId) const = 0;
    // Asks the participant for control of his screen, or ends the control or withdraws the
    // pending request, as the remote-control state stands; false (and the user told why)
    // when nothing can be done now.
    virtual bool RemoteAssist(uint16_t userId) = 0;

protected:
    ~IUserTreeHost() = default;
};
