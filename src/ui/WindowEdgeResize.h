#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Resizing of a frameless top-level window by its edges and corners: over a band along its
// border the pointer shows the resize shape, and a press there hands the resize to the window
// manager (QWindow::startSystemResize), so that its snapping and limits apply. Nothing happens
// while the window is maximised or full screen. The object lives as long as the window.
class CWindowEdgeResize : public QObject
{
public:
    explicit CWindowEdgeResize(QWidget *window);
    ~CWindowEdgeResize() override;

    // Which edges a point (in window coordinates) lies on, in a window of that size.
    static Qt::Edges EdgesAt(const QPoint &pos, const QSize &size, int band);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Attach();
    void ShowShape(Qt::Edges edges);
    int Band() const;

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    Qt::Edges m_shown;
    bool m_bOverride = false;
};
