#pragma once

#include "platform/WndCore.h"
#include "ui/ScrollInfo.h"
#include "ui/SkinScrollGeometry.h"

#include <QPoint>
#include <QWidget>

class QImage;
class QPainter;

// A scroll bar drawn from one skin image and reporting to its parent as a Windows scroll bar
// does: WM_VSCROLL / WM_HSCROLL with MAKEWPARAM(code, position) and the bar's handle in
// lParam. The bar keeps its own scroll state; the parent hands it in with SetScrollInfo.
//
// The skin is a grid of 9 by 3 square cells (columns: up, down, vertical thumb, vertical
// track, left, right, horizontal thumb, horizontal track, corner; rows: normal, hover,
// pressed) drawn for 15-pixel cells or whole multiples of them. Without a skin the bar draws
// a plain look of its own.
class CSkinScrollBar : public CWndT<QWidget>
{
public:
    // Logical cell side of every skin.
    static constexpr int kCellSide = 15;
    static constexpr UINT_PTR kTimerRepeat = 100;
    static constexpr UINT_PTR kTimerDelay = 200;
    static constexpr int kRepeatDelayMs = 500;
    static constexpr int kRepeatPeriodMs = 100;

    explicit CSkinScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Takes the skin (the caller keeps it alive) and makes the bar one cell thick. A skin
    // whose cells are narrower than 15 pixels is refused (FALSE) and the bar keeps the plain
    // look; null returns to the plain look.
    BOOL SetBitmap(const QImage *skin);
    const QImage *GetBitmap() const { return m_pSkin; }

    bool IsVertical() const { return m_orientation == Qt::Vertical; }
    // The bitmap's cell side and its multiple of 15.
    int CellPixels() const { return m_nCellPixels; }
    int BitmapScale() const { return m_nBitmapScale; }

    // Copies the fields chosen by info.fMask (SIF_RANGE, SIF_PAGE, SIF_POS).
    void SetScrollInfo(const SCROLLINFO &info, bool redraw = true);
    // Fills the fields chosen by info.fMask (SIF_RANGE, SIF_PAGE, SIF_POS, SIF_TRACKPOS).
    void GetScrollInfo(SCROLLINFO &info) const;
    const SCROLLINFO &ScrollInfo() const { return m_si; }

    CSkinScrollGeometry Geometry() const;
    // Drawn thickness of the bar.
    int Thickness() const;
    int HitTest(const QPoint &point) const;
    QRect PartRect(int part, bool drawing = false) const;

    bool IsDragging() const { return m_bDrag; }
    int PressedPart() const { return m_nClickPart; }
    int HoverPart() const { return m_nHoverPart; }
    bool IsPointerOutside() const { return m_bPointerOutside; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void OnTimer(UINT_PTR id) override;

private:
    void Notify(int code, int pos);
    void HandleMove(const QPoint &point);
    void RepaintPart(int part);
    int Along(const QPoint &point) const { return IsVertical() ? point.y() : point.x(); }
    int RowOf(int part) const;
    QRect CellRect(int part, int row) const;
    void DrawSkinPart(QPainter &painter, int part, int row);
    void DrawSkinThumb(QPainter &painter, const QRect &dest, const QRect &src);
    void DrawPlainPart(QPainter &painter, int part, int row);

    Qt::Orientation m_orientation;
    const QImage *m_pSkin = nullptr;
    int m_nCell = kCellSide; // logical cell side
    SCROLLINFO m_si;
    bool m_bDrag = false;
    QPoint m_ptDrag;
    int m_nDragPos = 0;
    int m_nClickPart = -1;
    bool m_bAutoRepeat = false;
    int m_nHoverPart = -1;
    bool m_bPointerOutside = false;
    QPoint m_ptLast;
    int m_nCellPixels = kCellSide; // c
    int m_nBitmapScale = 1;        // k
};
