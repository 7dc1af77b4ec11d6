#include "docshare/XDocManager.h"

#include "foundation/Log.h"

#include <algorithm>
#include <array>

namespace {

// A UTF-16 text in a terminated field of 16 characters, as the library reads addresses.
std::array<char16_t, 16> AddressField(const QString &text)
{
    std::array<char16_t, 16> field{};
    const int n = std::min<int>(int(text.size()), int(field.size()) - 1);
    for (int i = 0; i < n; ++i)
        field[std::size_t(i)] = char16_t(text.at(i).unicode());
    return field;
}

} // namespace

XDocManager::XDocManager(std::uint32_t uiValue)
    : XDocManager(CreateModuleObject<IDocShare>(), uiValue)
{
}

XDocManager::XDocManager(ModuleObject<IDocShare> docShare, std::uint32_t uiValue)
    : m_docShare(std::move(docShare)), m_nUiValue(uiValue)
{
    if (!m_docShare)
        QV_LOG_WARN("no document-sharing object: documents cannot be shared");
}

XDocManager::~XDocManager()
{
    if (m_docShare) {
        m_docShare->SetDataHandler(nullptr);
        m_docShare->SetFileListHandler(nullptr);
    }
}

void XDocManager::SetDataHandler(IZNDataHandleMsg *handler)
{
    if (m_docShare)
        m_docShare->SetDataHandler(handler);
}

void XDocManager::SetFileListHandler(IFileListMsgResult *handler)
{
    if (m_docShare)
        m_docShare->SetFileListHandler(handler);
}

int XDocManager::Login(const QString &address, std::uint16_t port, std::uint32_t confId,
                       std::uint32_t mediaBase, std::uint32_t value,
                       const QString &secondAddress, std::uint16_t secondPort)
{
    if (!m_docShare)
        return -1;
    const auto first = AddressField(address);
    const auto second = AddressField(secondAddress);
    return m_docShare->Login(first.data(), port, confId, mediaBase, value, second.data(),
                             secondPort);
}

void XDocManager::Logout()
{
    if (m_docShare)
        m_docShare->Logout();
}

void XDocManager::SetToolsEnabled(bool enable, bool reset)
{
    m_bToolsEnabled = enable;
    if (!m_docShare)
        return;
    if (reset)
        m_docShare->Reset();
    m_docShare->Enable(enable ? 1 : 0);
}
