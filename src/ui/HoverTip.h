#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class CXETip;
class QWidget;

// The skinned hint of one widget as the pointer rests on it: shown once the pointer has
// stayed over the widget for the desktop's tip delay, above the widget (below it where the
// screen has no room above), so never under the pointer; hidden when the pointer leaves or
// presses, or the widget hides.
class CHoverTip : public QObject
{
public:
    // The gap between the widget and its hint.
    static constexpr int kGap = 5;

    explicit CHoverTip(QWidget *anchor);
    // A hint that shows goes with its widget (the hint is shared by every widget).
    ~CHoverTip() override;

    // Starts the delay for a hint with the text, its left edge xOffset pixels right of the
    // widget's left edge. The tip stays owned by the caller.
    void Arm(CXETip *tip, const QString &text, int xOffset = 0);
    // Stops the delay and hides the hint when it shows.
    void Disarm();
    bool IsArmed() const { return m_timer.isActive(); }

    // The desktop's delay before a tip shows.
    static int DelayMs();
    // The top-left corner of a hint of that size for a widget at `anchor` (screen
    // coordinates) on a screen with the available area `screen`.
    static QPoint Place(const QRect &anchor, int xOffset, const QSize &tipSize,
                        const QRect &screen);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QWidget *m_anchor;
    QBasicTimer m_timer;
    CXETip *m_tip = nullptr;
    QString m_text;
    int m_xOffset = 0;
    bool m_shown = false;
};
