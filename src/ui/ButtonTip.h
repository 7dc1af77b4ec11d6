#pragma once

#include <QObject>

class QWidget;

// Shows a button's tip text (QWidget::toolTip) in the skinned three-part hint while the
// pointer is over the button, 5 pixels above its top-left corner, instead of the plain
// desktop tip. The toolkit's buttons attach it to themselves, so every window that gives one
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
    bool m_bShown = false;
};
