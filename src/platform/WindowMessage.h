#pragma once

#include "platform/WinTypes.h"

#include <QEvent>

#include <memory>
#include <utility>

// Data that travels with a posted message. The event owns it; it is freed once, after the
// handler ran or when the message is dropped because its window is gone.
class MessageData
{
public:
    virtual ~MessageData() = default;
};

template <class T>
class MessagePayload final : public MessageData
{
public:
    explicit MessagePayload(T value) : m_value(std::move(value)) {}
    T &value() { return m_value; }

private:
    T m_value;
};

template <class T>
std::unique_ptr<MessageData> MakeMessageData(T value)
{
    return std::make_unique<MessagePayload<T>>(std::move(value));
}

// One window message as a handler sees it.
struct Message
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    MessageData *data = nullptr;

    // The data of type T that was posted with the message, or null.
    template <class T>
    T *Data() const
    {
        auto *payload = dynamic_cast<MessagePayload<T> *>(data);
        return payload ? &payload->value() : nullptr;
    }
};

// The Qt event that carries a posted message to its window's thread.
class WindowMessageEvent final : public QEvent
{
public:
    static QEvent::Type eventType();

    WindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam,
                       std::unique_ptr<MessageData> data);
    ~WindowMessageEvent() override;

    // How many posted messages of any thread are not yet served (or dropped): none means a
    // loop that serves messages between two steps of its own can skip Qt's event queue.
    static int Pending();

    Message message() const { return {m_message, m_wParam, m_lParam, m_data.get()}; }

private:
    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
    std::unique_ptr<MessageData> m_data;
};
