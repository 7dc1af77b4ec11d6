#include "ui/PanelPressWatch.h"

#include "ui/QVDialogEx.h"

#include <QAbstractButton>

#include <chrono>

namespace {

// How long after the panel's own hide a press can still be the one that caused it.
constexpr std::chrono::milliseconds kLatePress{3000};

bool HidOnThisPress(CQVDialogEx &panel, const QAbstractButton &button)
{
    const std::optional<QPoint> pointer = panel.TakeSelfHide(button.window(), kLatePress);
    return pointer && QRect(button.mapToGlobal(QPoint(0, 0)), button.size()).contains(*pointer);
}

} // namespace

void CPanelPressWatch::Watch(QAbstractButton *button, std::function<CQVDialogEx *()> panel)
{
    QObject::connect(button, &QAbstractButton::pressed, button, [this, button, panel] {
        CQVDialogEx *shown = panel();
        m_bShownAtPress = shown && (shown->isVisible() || HidOnThisPress(*shown, *button));
    });
    // Cleared once the click (handled right after the release) is over, and after a press that
    // ended outside the button, so that no later call takes it for a click's. A hide of the
    // panel during the click (a slow one) was this click's: it is forgotten too, so that the
    // next press opens the panel again.
    QObject::connect(
        button, &QAbstractButton::released, button,
        [this, button, panel] {
            m_bShownAtPress = false;
            if (CQVDialogEx *shown = panel())
                shown->TakeSelfHide(button->window(), kLatePress);
        },
        Qt::QueuedConnection);
}
