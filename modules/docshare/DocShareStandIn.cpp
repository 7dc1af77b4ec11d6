#include "DocShareStandIn.h"

#include "LoopbackRemote.h"
#include "LoopbackService.h"

#include <QString>

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

// A UTF-16 text of at most `max` characters, up to its terminator.
QString Wide(const char16_t *text, int max)
{
    if (!text)
        return {};
    int n = 0;
    while (n < max && text[n])
        ++n;
    return QString::fromUtf16(text, n);
}

} // namespace

int DocShareStandIn::Login(const char16_t *address, std::uint16_t port, std::uint32_t confId,
                           std::uint32_t mediaBase, std::uint32_t value,
                           const char16_t *secondAddress, std::uint16_t secondPort)
{
    Service().WaitAnswer();
    const QString server = Wide(address, 16);
    Service().Record(QStringLiteral("DocLogin %1:%2 conf=%3 base=%4 value=%5 second=%6:%7")
                         .arg(server)
                         .arg(port)
                         .arg(confId)
                         .arg(mediaBase)
                         .arg(value)
                         .arg(Wide(secondAddress, 16))
                         .arg(secondPort));
    // In the conference through a loopback server: the server answers the log-in.
    if (std::shared_ptr<LoopbackLink> link = Service().Media().AnyLink()) {
        const int result = LoopbackRemote::DocLogin(*link, confId);
        if (result != 0)
            return result;
        m_link = link;
        m_loggedIn = true;
        return 0;
    }
    if (Service().IsConnectionDown() || !Service().FindServer(server))
        return -1;
    m_link.reset();
    m_loggedIn = true;
    return 0;
}

int DocShareStandIn::Logout()
{
    if (!m_loggedIn)
        return 0;
    m_loggedIn = false;
    if (const std::shared_ptr<LoopbackLink> link = m_link.lock(); link && link->IsOpen())
        LoopbackRemote::DocLogout(*link);
    m_link.reset();
    Service().Record(QStringLiteral("DocLogout"));
    return 0;
}

void DocShareStandIn::Reset()
{
    Service().Record(QStringLiteral("DocReset"));
}

void DocShareStandIn::Enable(std::uint32_t on)
{
    Service().Record(QStringLiteral("DocEnable %1").arg(on));
}

QV_EXPORT IDocShare *ZN_CreateDocShare()
{
    return new DocShareStandIn();
}

QV_EXPORT void ZN_DestroyDocShare(IDocShare *object)
{
    delete static_cast<DocShareStandIn *>(object);
}
