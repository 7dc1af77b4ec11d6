#pragma once

#include <QWidget>

class QImage;

// One piece of the skinned hint: a borderless top-most pop-up that stretches its skin image
// over itself. It takes no input: a click where it lies goes to the window below. The image belongs to the image cache (or to whoever handed it in).
class CXETipWndBase : public QWidget
{
public:
    // Which piece it is: decides the plain look used when the skin has no image.
    enum Piece { LeftCap, Middle, RightCap };

    explicit CXETipWndBase(Piece piece);

    void CreateTip(const QImage *image);
    const QImage *GetImage() const { return m_pImage; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void PaintBackground(QPainter &painter);

private:
    Piece m_piece;
    const QImage *m_pImage = nullptr;
};
