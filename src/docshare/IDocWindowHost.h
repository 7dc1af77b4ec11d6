#pragma once

#include <cstdint>

// The states of the room that decide which layout the document area takes when a view goes.
struct DocRoomStates
{
    uint8_t mediaShare = 0;     // 1 while the own media share runs; 2 a further share state
    uint8_t productType = 0;    // of the layout the conference synchronises; 0 until one is set
    bool monitorMode = false;
    uint8_t screenState = 0;    // the screen-sharing state byte
    uint8_t viewState = 0;      // the view state byte
};

// What the document windows (page strip, page tool, tool box, page tabs) ask of the room
// controller. Called on the UI thread.
class IDocWindowHost
{
public:
    // Whether the own user controls the document (turns pages, activates and closes views).
    virtual bool IsDocControlAllowed() const = 0;
    virtual void SendDocViewCommand(uint16_t code, uint16_t first, uint16_t second) = 0;
    // The view's current zoom in percent (0 unknown).
    virtual int32_t GetDocViewValue() = 0;
    // The number of open document views.
    virtual uint16_t OpenDocViewCount() const = 0;
    // The room's layout mode of the document area (2, 4 document, 8 board) and its change.
    virtual uint8_t DocLayoutMode() const = 0;
    virtual void SetDocLayoutMode(uint8_t mode) = 0;
    virtual void ActivateDocView(uint32_t viewId) = 0;
    virtual void CloseDocView(uint32_t viewId) = 0;
    // The view the library shows after the active one was removed.
    virtual uint32_t NextDocView() = 0;
    // Closes the conference's default board (view 1) for everybody.
    virtual void CloseBoard() = 0;
    // Asks the user whether to close a document view; true on OK.
    virtual bool ConfirmCloseDocView() = 0;
    virtual DocRoomStates GetDocRoomStates() const = 0;
    // Whether the room window shows full screen (the document window then drops its page
    // strip and the page frame shows over the document).
    virtual bool IsRoomFullScreen() const = 0;

protected:
    ~IDocWindowHost() = default;
};
