#pragma once

#include <QWidget>

class QImage;

// A level meter: a row of narrow bars (4 pixels wide at a pitch of 7, scaled), the first
// "level" bars drawn with the lit image and the rest with the unlit one, on white. The images
// stay owned by the caller.
class CStaticVolume : public QWidget
{
public:
    static constexpr int kBarCount = 15;

    explicit CStaticVolume(QWidget *parent = nullptr, int id = 0);

    // Stores both bar images (no repaint).
    void SetImages(const QImage *unlit, const QImage *lit);
    // The level, limited to 0..bar count; repaints.
    void SetLevel(int level);
    int GetLevel() const { return m_nLevel; }
    int GetBarCount() const { return m_nBarCount; }

    // Bar i of a meter of the given height.
    static QRect BarRect(int i, int height);
    // Width that shows every bar.
    static int MeterWidth();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_pUnlit = nullptr;
    const QImage *m_pLit = nullptr;
    int m_nLevel = 0;
    int m_nBarCount = kBarCount;
};
