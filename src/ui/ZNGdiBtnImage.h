#pragma once

#include "ui/ZNGdiBtn.h"

#include <QImage>

#include <memory>

// A GDI+ button that shows one of two images centred over an optional background colour.
// Images loaded from files belong to the button; skin images belong to the image cache and
// are never deleted here.
class CZNGdiBtnImage : public CZNGdiBtn
{
public:
    explicit CZNGdiBtnImage(QWidget *parent = nullptr, int id = 0);
    ~CZNGdiBtnImage() override;

    // flag set: the colour fills the background; flag clear: no background.
    void SetBackColor(bool flag, COLORREF color);
    COLORREF GetBackColor() const { return m_clrBack; }
    // Opens the picture files (an empty path keeps the image); false when a file cannot be read.
    bool LoadImageFiles(const QString &path1, const QString &path2, bool flag, COLORREF color);
    // Skin image ids (0 keeps the image).
    void SetImages(UINT id1, UINT id2, bool flag, COLORREF color);
    // Images handed in directly; they stay owned by the caller.
    void SetImagePointers(const QImage *first, const QImage *second);
    // Lets go of the first image (deleting it only when the button loaded it).
    void ReleaseImage();

    const QImage *GetFirstImage() const { return m_pFirst; }
    const QImage *GetSecondImage() const { return m_pSecond; }

    // Where an image of the given size goes in the client area; with stretchWhenLarger an
    // image that does not fit takes the whole client area.
    static QRect ImageRect(const QSize &client, const QSize &image, bool halfSize,
                           bool stretchWhenLarger);

    // Set directly by the owners.
    bool m_bHalfSize = true;
    bool m_bSecondImage = false;

protected:
    void EraseBackground(QPainter &painter) override;
    void DrawItem(QPainter &painter) override {}

private:
    const QImage *m_pFirst = nullptr;
    const QImage *m_pSecond = nullptr;
    std::unique_ptr<QImage> m_ownedFirst;
    std::unique_ptr<QImage> m_ownedSecond;
    COLORREF m_clrBack = 0;
    bool m_bBackFlag = false;
};
