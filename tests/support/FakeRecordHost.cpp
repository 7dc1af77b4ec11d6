/*
 * Delivers tone blocks from a thread that runs only if deliverAudio is set. The handler is called
 * under the same lock that attaching and detaching take, so a detached handler gets no block after
 * DetachRecordHandler returns.
 */
#include "support/FakeRecordHost.h"

#include "support/MediaTestSupport.h"

#include <chrono>

FakeRecordHost::FakeRecordHost(bool deliverAudio)
{
    if (deliverAudio)
        m_thread = std::thread([this] { Deliver(); });
}

FakeRecordHost::~FakeRecordHost()
{
    m_quit = true;
    if (m_thread.joinable())
        m_thread.join();
}

void FakeRecordHost::AttachRecordHandler(IRecordHandler *handler)
{
    std::lock_guard guard(m_lock);
    m_handler = handler;
    ++m_attaches;
}

void FakeRecordHost::DetachRecordHandler(IRecordHandler *handler)
{
    std::lock_guard guard(m_lock);
    if (m_handler == handler)
        m_handler = nullptr;
    ++m_detaches;
}

IRecordHandler *FakeRecordHost::Attached() const
{
    std::lock_guard guard(m_lock);
    return m_handler;
}

void FakeRecordHost::Deliver()
{
    using namespace std::chrono;
    const auto start = steady_clock::now();
    for (int index = 0; !m_quit; ++index) {
        // Due times count from the start, so delays do not add up: block 50 is due at 1000 ms.
        std::this_thread::sleep_until(start + milliseconds(20 * index));
        const QByteArray block = MediaTest::ToneBlock(index);
        std::lock_guard guard(m_lock);
        if (m_handler) {
            m_handler->OnAudioData(0, reinterpret_cast<const std::uint8_t *>(block.constData()),
                                   std::uint16_t(block.size()));
        }
    }
}
