#pragma once

#include <cstdint>

class IDocShareSub;

class QWidget;

// The document-data callbacks of the document-sharing library, implemented by the
// conference-room controller. Called on the library's own threads; operations keep their
// positions.
class IZNDataHandleMsg
{
public:
    virtual void OnDocMsgResult(std::int32_t status, std::uint32_t unused) = 0;         // 0
    // 1: the room window's show state (2 = minimised).
    virtual int GetMainShowState() = 0;                                                 // 1
    // 2: the tool box should show (1) or hide (0).
    virtual void OnDocData1(std::uint8_t flag) = 0;                                     // 2
    // 3: the active view's zoom step (0 best fit, 1..6).
    virtual void OnDocData2(std::uint16_t value) = 0;                                   // 3
    // 4: a document event; code DocEventPages carries (page count, current page).
    virtual void OnDocData3(std::uint16_t code, std::int32_t value,
                            std::uint32_t value2) = 0;                                  // 4
    // 5: one entry of the shared file store, owned by the library.
    virtual void OnFileEntry(const void *entry) = 0;                                    // 5
    virtual void OnDocLayerMessage(std::uint32_t code, const char16_t *message,
                                   std::uint32_t status) = 0;                           // 6
    // 7: a document view was opened here or by another participant (caption UTF-16,
    // NUL-terminated, valid during the call).
    virtual void OnDocViewOpened(std::uint32_t viewId, const char16_t *caption) = 0;    // 7
    // 8: a document view was closed.
    virtual void OnDocViewClosed(std::uint32_t viewId) = 0;                             // 8
    // 9: the active view changed (here or by another participant).
    virtual void OnDocViewActivated(std::uint32_t viewId) = 0;                          // 9

protected:
    ~IZNDataHandleMsg() = default;
};

// Codes of OnDocData3.
enum DocEventCode : std::uint16_t {
    DocEventPages = 1,          // value page count, value2 current page (1-based)
    DocEventCommand = 3,        // the document window asks the room for a command (value)
    DocEventHideFiles = 5,
    DocEventOpenFailed = 6,     // value: a DocOpenResult
};

// Why a document could not be opened.
enum DocOpenResult : std::int32_t {
    DocOpened = 0,
    DocOpenUnreadable = 1,      // missing, empty or not a document this library reads
    DocOpenNoConverter = 2,     // an office document and no office program to convert it
    DocOpenTooLarge = 3,
    DocOpenNoView = 4,          // every view is in use
};

// The result of a file-store request.
class IFileListMsgResult
{
public:
    virtual void OnFileListResult(std::int32_t status, std::uint32_t unused) = 0;       // 0

protected:
    ~IFileListMsgResult() = default;
};

// The document view: draws the active document's pages inside the container window and takes
// page and tool commands. Operations run on the UI thread.
class IDocView
{
public:
    virtual void Enable(bool on) = 0;                                                   // 0
    virtual void Reset() = 0;                                                           // 1
    // 2: the own user's document rights (non-zero: may turn pages and draw).
    virtual void SetRights(std::uint32_t rights) = 0;                                   // 2
    // 3: codes 0..5 and 8 choose a tool (with size and colour for 1..4), 6 zooms (step 0 best
    // fit, 1..6 = 25 %..150 %), 7 goes to a page (1-based).
    virtual void Command(std::uint16_t code, std::uint16_t first, std::uint16_t second) = 0; // 3
    // 4: the current zoom in percent (0 unknown).
    virtual std::int32_t Value() = 0;                                                   // 4
    // 5: the view's rectangle in the container's client coordinates.
    virtual void Move(std::int32_t left, std::int32_t top, std::int32_t right,
                      std::int32_t bottom) = 0;                                         // 5

protected:
    ~IDocView() = default;
};

// The document sub-object: the open views and the local converters.
class IDocList
{
public:
    // 0: false when no office program could be started.
    virtual bool Ready() = 0;                                                           // 0
    virtual void Reset() = 0;                                                           // 1
    virtual void ActivateView(std::uint32_t viewId) = 0;                                // 2
    virtual void CloseView(std::uint32_t viewId) = 0;                                   // 3
    // 4: the view to show after the active one was removed (0: none).
    virtual std::uint32_t NextView() = 0;                                               // 4
    // 5: word processing, spreadsheets (non-zero: available), presentation converter kind.
    virtual void Capabilities(std::uint8_t *word, std::uint8_t *sheet,
                              std::uint8_t *presentation) = 0;                          // 5
    // 6: opens a local file (UTF-16 path of `length` characters) as a new shared view; the
    // view id, or 0 with `result` set to a DocOpenResult.
    virtual std::uint32_t OpenFile(const char16_t *path, std::uint32_t length,
                                   std::int32_t *result) = 0;                           // 6
    // 7: opens the default whiteboard (view 1), or activates it when it is open.
    virtual std::uint32_t OpenBoard() = 0;                                              // 7

protected:
    ~IDocList() = default;
};

// The document-sharing object (ZN_CreateDocShare / ZN_DestroyDocShare). Operations keep their
// positions.
class IDocShare
{
public:
    virtual void SetDataHandler(IZNDataHandleMsg *handler) = 0;                         // 0
    virtual void SetFileListHandler(IFileListMsgResult *handler) = 0;                   // 1
    // 2: logs in to the document server (addresses UTF-16, NUL-terminated); 0 on success.
    virtual int Login(const char16_t *address, std::uint16_t port, std::uint32_t confId,
                      std::uint32_t ownId, std::uint32_t value,
                      const char16_t *secondAddress, std::uint16_t secondPort) = 0;     // 2
    virtual int Logout() = 0;                                                           // 3
    // 4: the language index of the texts the library shows.
    virtual void ApplyLanguage(std::uint32_t uiValue) = 0;                              // 4
    // 5: the container window the view draws in (null: none), and the text mode
    // (1 UTF-8, 2 GBK).
    virtual void SetContainer(QWidget *container, std::uint32_t textMode) = 0;          // 5
    virtual IDocView *GetView() = 0;                                                    // 6
    virtual IDocList *GetDocList() = 0;                                                 // 7
    // 8: starts or ends the own sharing of the active document; non-zero on success.
    virtual int SwitchShare() = 0;                                                      // 8
    virtual std::uint32_t ShareState() = 0;                                             // 9
    // 10: non-zero while the own sharing runs.
    virtual int IsShareActive() = 0;                                                    // 10
    virtual void NotifyFileStore() = 0;                                                 // 11
    // 12: the number of open views, or -1 before the log-in.
    virtual std::int32_t GetState() = 0;                                                // 12
    // 13: the file-store side of the document sub-object (null: the library keeps no store).
    virtual IDocShareSub *GetDocShareSub() = 0;                                         // 13

protected:
    ~IDocShare() = default;
};
