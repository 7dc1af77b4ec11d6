#pragma once

#include "platform/WndCore.h"
#include "ui/ScrollInfo.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class CSkinScrollBar;
class QAbstractScrollArea;
class QImage;
class QScrollBar;

// The frame that takes the place of a scrollable view in its parent: the view moves into the
// clipping child "LIMIT", which cuts its own scroll bars out of sight, and two skinned bars
// sit in the strips they leave, kept in step with the view's scroll state. A skinned bar shows
// while the view shows its own; the bars' actions scroll the view as its own bars would.
class CSkinScrollWnd : public CWndT<QWidget>
{
public:
    static constexpr int kHorzBarId = 100;
    static constexpr int kVertBarId = 101;
    static constexpr int kLimitId = 200;

    explicit CSkinScrollWnd(QWidget *parent = nullptr);
    ~CSkinScrollWnd() override;

    // Puts the view inside the frame; the frame takes its place, geometry and layout slot.
    BOOL SkinWindow(QAbstractScrollArea *view, const QImage *skin);
    // Gives the view back to the frame's parent at the frame's place.
    void Unskin();

    // The frame that holds view, or null.
    static CSkinScrollWnd *FrameOf(const QAbstractScrollArea *view);

    QAbstractScrollArea *SkinnedWindow() const { return m_pView; }
    CSkinScrollBar *HorizontalBar() const { return m_pHorz; }
    CSkinScrollBar *VerticalBar() const { return m_pVert; }
    QWidget *LimitWindow() const { return m_pLimit; }
    // Width of the bars.
    int BarWidth() const { return m_nBarWidth; }
    // 0 no corner, 1 vertical bar on the left, 2 on the right.
    int CornerKind() const { return m_nCorner; }

    // The view's scroll state as a Windows bar keeps it (page at least 1).
    static SCROLLINFO InfoFromScrollBar(const QScrollBar *bar);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LRESULT OnScroll(const Message &message);
    LRESULT OnDestMove(WPARAM wParam, LPARAM lParam);
    void SyncBar(Qt::Orientation orientation);
    bool BarWanted(Qt::Orientation orientation) const;
    void Relayout();

    CSkinScrollBar *m_pHorz = nullptr;
    CSkinScrollBar *m_pVert = nullptr;
    QWidget *m_pLimit = nullptr;
    int m_nBarWidth = 16;
    const QImage *m_pSkin = nullptr;
    QPointer<QAbstractScrollArea> m_pView;
    bool m_bOperation = false;
    int m_nCorner = 0;
    int m_nBorder = 0;
    int m_nOldFrameShape = 0;
    QList<QMetaObject::Connection> m_connections;
};
