#pragma once

#include "interfaces/IDocShare.h"
#include "interfaces/ModuleObject.h"

#include <QString>

#include <cstdint>

// The document manager over the document-sharing library. This least form logs the room in to
// the document server and out again and passes the callback interfaces and the tools' switch
// to the library's object; the document windows come with the document manager proper.
class XDocManager
{
public:
    // Loads the document-sharing library and makes its object.
    explicit XDocManager(std::uint32_t uiValue);
    // Uses the given object (empty: none).
    XDocManager(ModuleObject<IDocShare> docShare, std::uint32_t uiValue);
    ~XDocManager();

    XDocManager(const XDocManager &) = delete;
    XDocManager &operator=(const XDocManager &) = delete;

    IDocShare *GetDocShare() const { return m_docShare.Get(); }
    std::uint32_t UiValue() const { return m_nUiValue; }

    void SetDataHandler(IZNDataHandleMsg *handler);
    void SetFileListHandler(IFileListMsgResult *handler);
    // The library's log-in result; -1 without the library object.
    int Login(const QString &address, std::uint16_t port, std::uint32_t confId,
              std::uint32_t mediaBase, std::uint32_t value, const QString &secondAddress,
              std::uint16_t secondPort);
    void Logout();
    // Resets the shared documents (with reset) and enables or disables the tools.
    void SetToolsEnabled(bool enable, bool reset);
    bool IsToolsEnabled() const { return m_bToolsEnabled; }

private:
    ModuleObject<IDocShare> m_docShare;
    std::uint32_t m_nUiValue;
    bool m_bToolsEnabled = false;
};
