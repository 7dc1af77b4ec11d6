#pragma once

#include "platform/WndCore.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitRoom.h"

#include <QWidget>

#include <vector>

namespace UiTest {

// A room for the toolkit's controls: records what reaches its button panel and document tab
// strip, and answers the panel and tip questions as a test sets them. Registered while it
// exists.
class FakeToolkitRoom : public IToolkitRoom
{
public:
    struct Received
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Received &) const = default;
    };

    class Sink : public CWndT<QWidget>
    {
    public:
        explicit Sink(std::vector<Received> *out)
        {
            for (UINT m : {WM_BUTTON_DOWN, WM_BUTTON_UP, WM_DOCTAB_NOTIFY}) {
                OnMessage(m, [out, m](const Message &msg) {
                    out->push_back({m, msg.wParam, msg.lParam});
                    return LRESULT(0);
                });
            }
        }
    };

    FakeToolkitRoom() { ToolkitRoom::Set(this); }
    ~FakeToolkitRoom() override { ToolkitRoom::Set(nullptr); }

    HWND GetButtonPanelWindow() const override { return panel.GetSafeHwnd(); }
    HWND GetDocTabWindow() const override { return docTabs.GetSafeHwnd(); }
    bool KeepsPopPanelOpen(const QWidget *owner) const override
    {
        return owner && owner == keepOpenFor;
    }
    bool AreTipsSuppressed() const override { return suppressTips; }

    std::vector<Received> panelReceived;
    std::vector<Received> docTabReceived;
    Sink panel{&panelReceived};
    Sink docTabs{&docTabReceived};
    const QWidget *keepOpenFor = nullptr;
    bool suppressTips = false;
};

} // namespace UiTest
