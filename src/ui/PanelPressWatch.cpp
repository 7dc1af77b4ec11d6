#include "ui/PanelPressWatch.h"

#include <QAbstractButton>

void CPanelPressWatch::Watch(QAbstractButton *button, std::function<const QWidget *()> panel)
{
    QObject::connect(button, &QAbstractButton::pressed, button, [this, panel = std::move(panel)] {
        const QWidget *shown = panel();
        m_bShownAtPress = shown && shown->isVisible();
    });
    // Cleared once the click (handled right after the release) is over, and after a press that
    // ended outside the button, so that no later call takes it for a click's.
    QObject::connect(
        button, &QAbstractButton::released, button, [this] { m_bShownAtPress = false; },
        Qt::QueuedConnection);
}
