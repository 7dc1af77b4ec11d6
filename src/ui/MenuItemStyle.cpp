/*
 * Routes menu painting and measuring to the BCMenu being drawn, and leaves other widgets to the
 * Fusion base style. Each override first asks MenuOf whether the widget is such a menu, then
 * answers from the menu or with fixed metrics. Whatever it does not handle must reach QProxyStyle,
 * or that part would go undrawn or unmeasured.
 */
#include "ui/MenuItemStyle.h"

#include "ui/BCMenu.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace {

const BCMenu *MenuOf(const QWidget *widget)
{
    // A null widget gives null here, so calls made without a widget fall through to the base
    // style.
    return dynamic_cast<const BCMenu *>(widget);
}

} // namespace

// QProxyStyle takes ownership of the Fusion style passed to it.
CMenuItemStyle::CMenuItemStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QSize CMenuItemStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                       const QSize &size, const QWidget *widget) const
{
    const BCMenu *menu = MenuOf(widget);
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    // The size that Qt worked out is dropped; the menu measures from the item's text alone.
    if (type == CT_MenuItem && menu && item)
        return menu->MeasureItem(item->menuItemType == QStyleOptionMenuItem::Separator, item->text);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void CMenuItemStyle::drawControl(ControlElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    const BCMenu *menu = MenuOf(widget);
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (menu && element == CE_MenuItem && item) {
        // The item is found by position: the centre of its rectangle is looked up in the menu, so
        // the rectangle must be in the menu's coordinates.
        menu->DrawItem(*painter, item->rect, menu->DataAt(item->rect.center()),
                       item->state & State_Selected);
        return;
    }
    if (menu && element == CE_MenuEmptyArea) {
        painter->fillRect(option->rect, menu->BackgroundColour());
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void CMenuItemStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                   QPainter *painter, const QWidget *widget) const
{
    const BCMenu *menu = MenuOf(widget);
    if (menu && element == PE_PanelMenu) {
        painter->fillRect(option->rect, menu->BackgroundColour());
        return;
    }
    if (menu && element == PE_FrameMenu) {
        painter->setPen(QColor(151, 151, 151));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines just outside the rectangle's size, so
        // 100 x 50 is passed as 99 x 49 to stay inside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int CMenuItemStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                const QWidget *widget) const
{
    if (MenuOf(widget)) {
        switch (metric) {
        case PM_MenuPanelWidth:
            // Leaves room for the one-pixel frame that drawPrimitive draws.
            return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            return 2;
        default:
            break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int CMenuItemStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    // A grayed item keeps the selection bar like any other item.
    if (hint == SH_Menu_AllowActiveAndDisabled && MenuOf(widget))
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
