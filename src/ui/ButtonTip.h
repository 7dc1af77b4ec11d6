#pragma once

#include "ui/HoverTip.h"

#include <QObject>

class QWidget;

// Shows a button's tip text (QWidget::toolTip) in the skinned three-part hint once the pointer
// rests on the button, above it (CHoverTip), instead of the plain desktop tip. The toolkit's buttons attach it to themselves, so every window that gives one
// of them a tip gets the skinned hint.
class CButtonTip : public QObject
{
public:
    // Idempotent; the helper lives as a child of the button.
    static void Attach(QWidget *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CButtonTip(QWidget *button);

    QWidget *m_pButton;
    CHoverTip m_hover;
};
