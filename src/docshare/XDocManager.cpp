/*
 * Wraps the document-sharing library's object and the view, document list and sub-object obtained
 * from it. The constructor fetches those three once, after the container is set, and later calls
 * go through the stored pointers, each checked for null first. The destructor detaches the
 * handlers before it releases the library object. The result of the local converter query lies
 * outside the instances, in one static record that all of them share.
 */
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

// Holds no converters until QueryLocalConverters fills it. Being a function-local static, it can
// be read without an XDocManager and outlives each of them.
DocLocalConverters &Converters()
{
    static DocLocalConverters converters;
    return converters;
}

} // namespace

XDocManager::XDocManager(QWidget *container, std::uint32_t uiValue, std::uint32_t textMode)
    : XDocManager(CreateModuleObject<IDocShare>(), container, uiValue, textMode)
{
}

// Without a library object the three pointers keep their null defaults, which turns the later
// operations into no-ops or default answers.
XDocManager::XDocManager(ModuleObject<IDocShare> docShare, QWidget *container,
                         std::uint32_t uiValue, std::uint32_t textMode)
    : m_docShare(std::move(docShare))
{
    if (!m_docShare) {
        QV_LOG_WARN("no document-sharing object: documents cannot be shared");
        return;
    }
    ApplyConfig(uiValue);
    m_docShare->SetContainer(container, textMode);
    m_pView = m_docShare->GetView();
    m_pDocList = m_docShare->GetDocList();
    m_pDocShareSub = m_docShare->GetDocShareSub();
    // A document list that is not ready is only logged; the pointer is kept and still used.
    if (m_pDocList && !m_pDocList->Ready())
        QV_LOG_WARN("检查是否安装WPS或者office启动失败");
}

// The order matters: handlers are removed while the library object still exists, so that it keeps
// no pointer to them, and the borrowed pointers are cleared before Reset lets go of the object
// they came from.
XDocManager::~XDocManager()
{
    if (m_docShare) {
        m_docShare->SetDataHandler(nullptr);
        m_docShare->SetFileListHandler(nullptr);
    }
    m_pView = nullptr;
    if (m_pDocShareSub)
        m_pDocShareSub->SetFileListHandle(nullptr);
    m_pDocList = nullptr;
    m_pDocShareSub = nullptr;
    m_docShare.Reset();
}

int XDocManager::Login(const QString &address, std::uint16_t port, std::uint32_t confId,
                       std::uint32_t ownId, std::uint32_t value, const QString &secondAddress,
                       std::uint16_t secondPort)
{
    if (!m_docShare)
        return 0;
    // Both fields are locals that live until Login returns, since the library gets bare pointers
    // into them.
    const auto first = AddressField(address);
    const auto second = AddressField(secondAddress);
    return m_docShare->Login(first.data(), port, confId, ownId, value, second.data(), secondPort);
}

void XDocManager::Logout()
{
    if (m_docShare)
        m_docShare->Logout();
}

void XDocManager::ApplyConfig(std::uint32_t uiValue)
{
    if (!m_docShare)
        return;
    // Stored only when there is a library object, so LanguageIndex stays 0 without one.
    m_nUiValue = uiValue;
    m_docShare->ApplyLanguage(uiValue);
}

void XDocManager::SetHandler(IZNDataHandleMsg *handler)
{
    if (m_docShare)
        m_docShare->SetDataHandler(handler);
}

void XDocManager::SetFileListHandler(IFileListMsgResult *handler)
{
    if (m_docShare)
        m_docShare->SetFileListHandler(handler);
}

int XDocManager::IsSharing()
{
    return m_docShare ? m_docShare->IsShareActive() : 0;
}

int XDocManager::SwitchShare()
{
    // The library's result is turned round: its non-zero success becomes 0 here, and its 0 becomes
    // 1.
    if (!m_docShare)
        return 0;
    // A switch the library refuses is a failure, whether or not a sharing ran.
    return m_docShare->SwitchShare() != 0 ? 0 : 1;
}

std::uint32_t XDocManager::GetShareState()
{
    return m_docShare ? m_docShare->ShareState() : 0;
}

void XDocManager::NotifyFileStore()
{
    if (m_docShare)
        m_docShare->NotifyFileStore();
}

void XDocManager::CallSlot16()
{
    if (m_pDocShareSub)
        m_pDocShareSub->StopTransfer();
}

std::int32_t XDocManager::GetState()
{
    // Without the library object the answer is -1, unlike the 0 of the other queries.
    return m_docShare ? m_docShare->GetState() : -1;
}

void XDocManager::EnableView(bool enable)
{
    if (m_pView)
        m_pView->Enable(enable);
}

void XDocManager::ResetView()
{
    if (m_pView)
        m_pView->Reset();
}

void XDocManager::SetViewRights(std::uint32_t rights)
{
    if (m_pView)
        m_pView->SetRights(rights);
}

void XDocManager::SendViewCommand(std::uint32_t code, std::uint32_t first, std::uint32_t second)
{
    // The casts keep the low 16 bits: 0x10005 arrives as 5.
    if (m_pView)
        m_pView->Command(std::uint16_t(code), std::uint16_t(first), std::uint16_t(second));
}

std::int32_t XDocManager::GetViewValue()
{
    return m_pView ? m_pView->Value() : 0;
}

void XDocManager::ResetDocList()
{
    if (m_pDocList)
        m_pDocList->Reset();
}

void XDocManager::QueryLocalConverters()
{
    if (!m_pDocList)
        return;
    // Zeroed first, so a value the library leaves unset counts as no converter.
    std::uint8_t word = 0;
    std::uint8_t sheet = 0;
    std::uint8_t presentation = 0;
    m_pDocList->Capabilities(&word, &sheet, &presentation);
    // Replaces the whole record, so nothing of an earlier query remains. The presentation number
    // is kept as it is, because CanConvertLocally tells 2 from other non-zero values.
    Converters() = DocLocalConverters{word != 0, sheet != 0, presentation};
}

const DocLocalConverters &XDocManager::LocalConverters()
{
    return Converters();
}
