/*
 * Stateless helpers that scale rectangles, fake a hover, create child labels and format notices as
 * text.
 */
#include "GalleryHelpers.h"

#include "foundation/DisplayScale.h"
#include "ui/TransparentStatic.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPixmap>

namespace Gallery {

QRect S(int x, int y, int w, int h)
{
    return QRect(Scaled(x), Scaled(y), Scaled(w), Scaled(h));
}

void Hover(QWidget *w)
{
    // sendEvent delivers before it returns, so the event can live on the stack; the real pointer
    // does not move.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(w, &enter);
}

void Caption(QWidget *parent, const QRect &r, const QString &text)
{
    auto *label = new CTransparentStatic(parent);
    label->setGeometry(r);
    label->SetAlignCenter();
    label->SetTextColor(0x777777);
    label->SetWindowText(text);
}

QLabel *Picture(const QPixmap &pixmap, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setFixedSize(pixmap.size());
    return label;
}

QString NoticeText(UINT message, WPARAM wParam, LPARAM lParam)
{
    // From WM_USER up the offset is shown, so WM_USER + 5 gives "WM_USER+5"; lower numbers become
    // hex padded to four digits, so 0x4E gives "0x004E".
    const QString name = message >= WM_USER
                             ? QStringLiteral("WM_USER+%1").arg(message - WM_USER)
                             : QStringLiteral("0x%1").arg(message, 4, 16, QLatin1Char('0'));
    return QStringLiteral("notice %1 wParam=%2 lParam=%3").arg(name).arg(wParam).arg(lParam);
}

} // namespace Gallery
