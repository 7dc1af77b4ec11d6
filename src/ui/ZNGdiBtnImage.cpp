/*
 * Paints a button as one of two images over an optional rounded plate. The setters store the image
 * pointers and the plate colour, and EraseBackground does all the painting, since DrawItem is
 * overridden to draw nothing. What is shown and what is owned are kept apart: the raw pointers may
 * refer to a file image held by the button, an image from the configuration or one lent by a
 * caller.
 */
#include "ui/ZNGdiBtnImage.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"

#include <QPainter>

CZNGdiBtnImage::CZNGdiBtnImage(QWidget *parent, int id) : CZNGdiBtn(parent, id) {}

CZNGdiBtnImage::~CZNGdiBtnImage() = default;

// Colour 0 doubles as "no background", so a black plate passed with the flag set is not drawn
// either.
void CZNGdiBtnImage::SetBackColor(bool flag, COLORREF color)
{
    m_bBackFlag = flag;
    m_clrBack = flag ? color : 0;
    RedrawNow();
}

bool CZNGdiBtnImage::LoadImageFiles(const QString &path1, const QString &path2, bool flag,
                                    COLORREF color)
{
    bool ok = true;
    // A file that cannot be read leaves the earlier image in place. The other path is still tried
    // and the colour still applied, so a false result can mean that half of the call took effect.
    auto load = [&ok](const QString &path, std::unique_ptr<QImage> &owned, const QImage *&shown) {
        if (path.isEmpty())
            return;
        auto image = std::make_unique<QImage>(path);
        if (image->isNull()) {
            ok = false;
            return;
        }
        // This assignment deletes the image loaded before, so the shown pointer has to be moved to
        // the new one before anything paints.
        owned = std::move(image);
        shown = owned.get();
    };
    load(path1, m_ownedFirst, m_pFirst);
    load(path2, m_ownedSecond, m_pSecond);
    SetBackColor(flag, color);
    return ok;
}

void CZNGdiBtnImage::SetImages(UINT id1, UINT id2, bool flag, COLORREF color)
{
    CConfigManger &config = CConfigManger::Instance();
    // Only the shown pointer changes here; an image loaded from a file earlier stays in memory
    // until another file replaces it or the button goes.
    if (id1 != 0)
        m_pFirst = config.LoadPNG(id1);
    if (id2 != 0)
        m_pSecond = config.LoadPNG(id2);
    SetBackColor(flag, color);
}

// Null is taken as given and clears that image, unlike id 0 or an empty path. The images are not
// copied, so they must outlive their use here.
void CZNGdiBtnImage::SetImagePointers(const QImage *first, const QImage *second)
{
    m_pFirst = first;
    m_pSecond = second;
    RedrawNow();
}

void CZNGdiBtnImage::ReleaseImage()
{
    // The owned image is deleted only while it is the one shown. No repaint is requested.
    if (m_ownedFirst && m_pFirst == m_ownedFirst.get())
        m_ownedFirst.reset();
    m_pFirst = nullptr;
}

QRect CZNGdiBtnImage::ImageRect(const QSize &client, const QSize &image, bool halfSize,
                                bool stretchWhenLarger)
{
    // With a scale of 1, a 60x60 image at half size becomes 30x30 and sits at (5, 5) in a 40x40
    // client. A 100x100 image becomes 50x50, the offset is -5, and it is stretched if allowed. An
    // overhang of one pixel rounds to offset 0 and is not stretched.
    const double f = halfSize ? 0.5 : 1.0;
    const int w = static_cast<int>(image.width() * g_fExchangePW * f);
    const int h = static_cast<int>(image.height() * g_fExchangePW * f);
    const int dx = (client.width() - w) / 2;
    const int dy = (client.height() - h) / 2;
    if (stretchWhenLarger && (dx < 0 || dy < 0))
        return QRect(QPoint(0, 0), client);
    return QRect(dx, dy, w, h);
}

void CZNGdiBtnImage::EraseBackground(QPainter &painter)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_clrBack != 0)
        DrawRoundRect(painter, QRectF(rect()), kCornerRadius, ColorFromRef(m_clrBack));
    // A missing second image falls back to the first. The second is never stretched, so a larger
    // one hangs over the edges evenly.
    if (m_bSecondImage && m_pSecond && !m_pSecond->isNull()) {
        painter.drawImage(ImageRect(size(), m_pSecond->size(), m_bHalfSize, false), *m_pSecond);
    } else if (m_pFirst && !m_pFirst->isNull()) {
        painter.drawImage(ImageRect(size(), m_pFirst->size(), m_bHalfSize, true), *m_pFirst);
    } else {
        // No image: a plain square mark so the button can still be found.
        painter.setPen(QPen(QColor(0x9A, 0xA4, 0xB2), 1.2));
        painter.setBrush(Qt::NoBrush);
        // Half the shorter side, but at least 4: a 40x24 button gets a 12 pixel mark.
        const int side = std::max(4, std::min(width(), height()) / 2);
        painter.drawRoundedRect(QRectF((width() - side) / 2.0 + 0.5, (height() - side) / 2.0 + 0.5,
                                       side - 1, side - 1),
                                2, 2);
    }
}
