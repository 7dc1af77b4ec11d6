#pragma once

#include "platform/WinTypes.h"

#include <QWidget>

class QImage;

// A static that shows one image stretched over itself on a background colour. The image
// stays owned by the caller.
class CStaticImage : public QWidget
{
public:
    explicit CStaticImage(QWidget *parent = nullptr, int id = 0);

    // Stores the image (no repaint: the owner repaints when it wants).
    void SetImage(const QImage *image);
    const QImage *GetImage() const { return m_pImage; }
    void SetBackColor(COLORREF color) { m_clrBack = color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_pImage = nullptr;
    DWORD m_bLoaded = 0;
    COLORREF m_clrBack = 0xFFFFFF;
};
