#pragma once

#include "DocEvents.h"
#include "DocPages.h"
#include "FileStoreStandIn.h"
#include "interfaces/IDocShare.h"

#include <QObject>
#include <QPointer>
#include <QProcess>

#include <map>
#include <memory>
#include <vector>

class LoopbackLink;
class DocViewWidget;

// The document-sharing object of the stand-in library. It opens PDF files, pictures and (with
// LibreOffice installed) office documents converted to PDF, and the whiteboard (view 1); draws
// the active view's page into a window inside the container; keeps each page's annotations;
// and, in a conference through a loopback server, sends what the own user opens, turns,
// zooms and draws to the other clients and shows what they send. Everything runs on the UI
// thread; what the server relays is posted there from the link's thread. Log-ins, openings
// and what arrives are recorded in the loopback service's journal.
class DocShareStandIn final : public IDocShare, public IDocView, public IDocList
{
public:
    DocShareStandIn();
    ~DocShareStandIn();

    // IDocShare
    void SetDataHandler(IZNDataHandleMsg *handler) override { m_handler = handler; }
    void SetFileListHandler(IFileListMsgResult *handler) override { m_fileList = handler; }
    int Login(const char16_t *address, std::uint16_t port, std::uint32_t confId,
              std::uint32_t ownId, std::uint32_t value, const char16_t *secondAddress,
              std::uint16_t secondPort) override;
    int Logout() override;
    void ApplyLanguage(std::uint32_t uiValue) override { m_uiValue = uiValue; }
    void SetContainer(QWidget *container, std::uint32_t textMode) override;
    IDocView *GetView() override { return this; }
    IDocList *GetDocList() override { return this; }
    int SwitchShare() override;
    std::uint32_t ShareState() override { return m_active; }
    int IsShareActive() override;
    void NotifyFileStore() override;
    std::int32_t GetState() override;
    IDocShareSub *GetDocShareSub() override { return m_files.get(); }

    // IDocView
    void Enable(bool on) override;
    void Reset() override;
    void SetRights(std::uint32_t rights) override;
    void Command(std::uint16_t code, std::uint16_t first, std::uint16_t second) override;
    std::int32_t Value() override;
    void Move(std::int32_t left, std::int32_t top, std::int32_t right,
              std::int32_t bottom) override;

    // IDocList (Reset is shared with the view: both clear the open views here)
    bool Ready() override;
    void ActivateView(std::uint32_t viewId) override;
    void CloseView(std::uint32_t viewId) override;
    std::uint32_t NextView() override;
    void Capabilities(std::uint8_t *word, std::uint8_t *sheet,
                      std::uint8_t *presentation) override;
    std::uint32_t OpenFile(const char16_t *path, std::uint32_t length,
                           std::int32_t *result) override;
    std::uint32_t OpenBoard() override;

    // The room's document-event receiver (the file store reports through it too).
    IZNDataHandleMsg *Handler() const { return m_handler; }

private:
    struct Document
    {
        QString caption;
        std::unique_ptr<DocPages> pages;
        int page = 1;
        int zoomStep = 0;
        std::map<int, std::vector<DocStroke>> strokes;
    };

    uint32_t NewViewId();
    void AddView(uint32_t viewId, const QString &caption, std::unique_ptr<DocPages> pages);
    void SetActive(uint32_t viewId);
    void Apply(const DocEvent &event);
    void Send(const DocEvent &event);
    void Refresh();
    void ReportPages();
    void OnStroke(const DocStroke &stroke);
    void ConvertFinished(uint32_t viewId, const QString &caption, const QString &outDir,
                         int exitCode);
    static QString OfficeProgram();
    void ClearViews();

    IZNDataHandleMsg *m_handler = nullptr;
    IFileListMsgResult *m_fileList = nullptr;
    bool m_loggedIn = false;
    uint32_t m_ownId = 0;
    uint32_t m_nextView = 2;
    uint32_t m_uiValue = 0;
    uint32_t m_rights = 0;
    bool m_enabled = false;
    int m_tool = 0;
    // Per tool: size and colour.
    std::map<int, std::pair<int, int>> m_palette;
    std::map<uint32_t, Document> m_docs;
    std::vector<uint32_t> m_order;
    uint32_t m_active = 0;
    QPointer<DocViewWidget> m_view;
    // Receives what the link's thread posts; deleting it drops what is still queued.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<QProcess> m_converter;
    // The server connection logged in through; owned by the conference library.
    std::weak_ptr<LoopbackLink> m_link;
    // Last: its threads end before anything they use goes.
    std::unique_ptr<FileStoreStandIn> m_files;
};
