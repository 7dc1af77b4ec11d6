/*
 * Carries posted window messages as Qt events and counts them. The constructor adds one and the
 * destructor takes it off, so a message counts until its event is deleted, even while its handler
 * runs.
 */
#include "platform/WindowMessage.h"

#include <atomic>

namespace {
// Messages are posted from any thread and served on their window's.
std::atomic<int> s_pending{0};
} // namespace

QEvent::Type WindowMessageEvent::eventType()
{
    // Static, so the type is registered once.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WindowMessageEvent::WindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam,
                                       std::unique_ptr<MessageData> data)
    : QEvent(eventType()), m_message(message), m_wParam(wParam), m_lParam(lParam),
      m_data(std::move(data))
{
    s_pending.fetch_add(1, std::memory_order_relaxed);
}

WindowMessageEvent::~WindowMessageEvent()
{
    s_pending.fetch_sub(1, std::memory_order_relaxed);
}

int WindowMessageEvent::Pending()
{
    return s_pending.load(std::memory_order_relaxed);
}
