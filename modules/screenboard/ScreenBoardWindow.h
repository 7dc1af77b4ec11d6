#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <array>
#include <vector>

// The board itself: a frameless top-level window over the whole screen, above the other
// windows, on which the pointer draws red strokes. Four rectangles (the owner's buttons) are cut
// out of its shape, so presses there reach the windows beneath. Where the desktop composites
// windows the board is translucent; on an X11 desktop without a compositor translucency would
// show black, so the board takes a still picture of the screen when it is shown and draws over
// that instead (a window moving beneath it is not seen until the board is hidden).
class ScreenBoardWindow : public QWidget
{
public:
    ScreenBoardWindow(void (*callback)(int), float scale);

    void SetAreaRect(int index, const QRect &rect);
    QRect AreaRect(int index) const;
    void ShowBoard(bool on);
    bool IsComposited() const { return m_bComposited; }
    int StrokeCount() const { return int(m_strokes.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void UpdateShape();
    static bool DesktopComposites();

    void (*m_callback)(int);
    float m_fScale;
    bool m_bComposited;
    QImage m_still;
    std::array<QRect, 4> m_areas;
    std::vector<QPainterPath> m_strokes;
};
