#include "platform/WindowMessage.h"

QEvent::Type WindowMessageEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WindowMessageEvent::WindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam,
                                       std::unique_ptr<MessageData> data)
    : QEvent(eventType()), m_message(message), m_wParam(wParam), m_lParam(lParam),
      m_data(std::move(data))
{
}
