#pragma once

#include <QString>

#include <cstdint>

// What the file store's windows (the file list, its tree and the local upload window) ask of
// the room controller. Called on the UI thread.
class IFileStoreHost
{
public:
    virtual bool IsConfMode2() const = 0;
    // The own kind is a chair kind.
    virtual bool IsConfOpen() const = 0;
    // The own user id (the owner the store records for the own items).
    virtual std::uint32_t GetSelfMediaBase() const = 0;
    // The room's message box: a notice (question false) or a question with OK and Cancel;
    // IDOK or IDCANCEL.
    virtual int FileStoreMessage(const QString &caption, const QString &text,
                                 bool question) = 0;
    // The same question with its own texts on the OK and Cancel buttons.
    virtual int FileStoreQuestion(const QString &caption, const QString &text,
                                  const QString &okText, const QString &cancelText) = 0;
    // A file of the store is being opened as a shared document: the room shows the document
    // area.
    virtual void OnStoreFileOpening() = 0;
    // Whether the room's document tab strip has a tab for the view; ActivateDocTab brings it
    // forward.
    virtual bool HasDocTab(std::uint32_t viewId) const = 0;
    virtual void ActivateDocTab(std::uint32_t viewId) = 0;
    // A document view opened (true) or closed (false) from the store.
    virtual void OnStoreDocView(bool added, std::uint32_t viewId, const QString &name) = 0;
    // Stops the document transfer and share that runs (the document manager's file-store
    // notice), and the own upload or download of the store.
    virtual void StopDocTransfer() = 0;
    virtual void StopStoreTransfer() = 0;
    // Closes the shared document when the own role no longer allows sharing.
    virtual void CloseSharedDocument() = 0;
    // Uploads go into the chosen folder (else into the root).
    virtual bool UploadIntoFolder() const = 0;
    // Renaming is limited to chairs and presenters.
    virtual bool RenameRestricted() const = 0;
    // Uploads may be converted by the store.
    virtual bool ServerConversion() const = 0;
    // 1 while a local upload for sharing runs, else 0.
    virtual std::uint8_t UploadMode() const = 0;
    // Hands a document to the store's conversion; false when it did not start.
    virtual bool ConvertOnServer(const QString &path) = 0;
    // Lets the user choose a local document and shares it (the room's "share a local file": it
    // goes up into the store and opens for everybody).
    virtual void OpenLocalDocument() = 0;
    virtual bool IsRoomMinimized() const = 0;
    // The local upload for sharing ended (done, failed or cancelled): upload mode 0.
    virtual void EndLocalUpload() = 0;

protected:
    ~IFileStoreHost() = default;
};
