#pragma once

#include "docshare/LocalDocConversion.h"
#include "interfaces/IDocShare.h"
#include "interfaces/IDocShareSub.h"
#include "interfaces/ModuleObject.h"

#include <QString>

#include <cstdint>

class QWidget;

// The one owner of the document-sharing library's object. It keeps the view and the document
// list that the object hands out and forwards each operation to one of them; every operation
// does nothing (or gives its default) when the object it forwards to is missing.
class XDocManager
{
public:
    // Loads the document-sharing library and makes its object for the container window.
    XDocManager(QWidget *container, std::uint32_t uiValue, std::uint32_t textMode);
    // Uses the given object (empty: none).
    XDocManager(ModuleObject<IDocShare> docShare, QWidget *container, std::uint32_t uiValue,
                std::uint32_t textMode);
    virtual ~XDocManager();

    XDocManager(const XDocManager &) = delete;
    XDocManager &operator=(const XDocManager &) = delete;

    IDocShare *GetDocShare() const { return m_docShare.Get(); }
    IDocView *GetView() const { return m_pView; }
    IDocList *GetDocList() const { return m_pDocList; }
    // The conference's file store of the same sub-object (null without one).
    IDocShareSub *GetDocShareSub() const { return m_pDocShareSub; }

    // The library's log-in result; 0 without the library object.
    int Login(const QString &address, std::uint16_t port, std::uint32_t confId,
              std::uint32_t ownId, std::uint32_t value, const QString &secondAddress,
              std::uint16_t secondPort);
    void Logout();
    void ApplyConfig(std::uint32_t uiValue);
    // The language index last handed to the library.
    std::uint32_t LanguageIndex() const { return m_nUiValue; }
    void SetHandler(IZNDataHandleMsg *handler);
    void SetFileListHandler(IFileListMsgResult *handler);
    int IsSharing();
    // 0 when the switch succeeded, 1 when it failed.
    int SwitchShare();
    std::uint32_t GetShareState();
    void NotifyFileStore();
    // Stops the own file-store upload or download that runs.
    void CallSlot16();
    std::int32_t GetState();
    void EnableView(bool enable);
    void ResetView();
    void SetViewRights(std::uint32_t rights);
    // Three 16-bit values: a larger argument is cut to its low 16 bits.
    void SendViewCommand(std::uint32_t code, std::uint32_t first, std::uint32_t second);
    std::int32_t GetViewValue();
    void ResetDocList();
    // Asks the library what this computer can convert locally; the answer is kept.
    void QueryLocalConverters();
    // What the last QueryLocalConverters found.
    static const DocLocalConverters &LocalConverters();

private:
    ModuleObject<IDocShare> m_docShare;
    std::uint32_t m_nUiValue = 0;
    IDocView *m_pView = nullptr;
    IDocList *m_pDocList = nullptr;
    IDocShareSub *m_pDocShareSub = nullptr;
};
