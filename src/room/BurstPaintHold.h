#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// While a burst of commands is drained in slices, the window's paints wait for the burst's end:
// a paint between two slices draws what the next slice changes again. A paint waits one frame at
// most, so that a long burst still shows its progress.
class BurstPaintHold final : public QObject
{
public:
    static constexpr int kFrameMs = 16;

    explicit BurstPaintHold(QWidget *window, int longestHoldMs = kFrameMs);

    void Hold();
    void Release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PostPaint();

    QPointer<QWidget> m_window;
    QTimer m_frame;              // the longest a paint waits
    bool m_bHolding = false;
    bool m_bPaintWaits = false;  // a paint was held back
    bool m_bPosted = false;      // and asked for again
};
