#pragma once

#include "interfaces/IDocShare.h"

#include <memory>

class LoopbackLink;

// The document-sharing object of the stand-in library. A log-in is recorded in the loopback
// service's journal with the address and port it names; the log-out, the reset and the tools'
// switch are recorded too. When the process is in the conference through a loopback server,
// the log-in and log-out go to the server over that connection, which takes participants of
// the conference only. It shares no documents yet and calls nothing back.
class DocShareStandIn final : public IDocShare
{
public:
    void SetDataHandler(IZNDataHandleMsg *handler) override { m_handler = handler; }
    void SetFileListHandler(IFileListMsgResult *handler) override { m_fileList = handler; }
    int Login(const char16_t *address, std::uint16_t port, std::uint32_t confId,
              std::uint32_t mediaBase, std::uint32_t value, const char16_t *secondAddress,
              std::uint16_t secondPort) override;
    int Logout() override;
    void Reset() override;
    void Enable(std::uint32_t on) override;

private:
    IZNDataHandleMsg *m_handler = nullptr;
    IFileListMsgResult *m_fileList = nullptr;
    bool m_loggedIn = false;
    // The server connection logged in through; owned by the conference library.
    std::weak_ptr<LoopbackLink> m_link;
};
