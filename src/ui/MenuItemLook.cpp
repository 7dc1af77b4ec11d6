/*
 * Turns the state of a menu item into colours, offsets and sizes without touching a screen.
 * Resolve fills a look from the state, the menu's own colours and the fixed system colours; the
 * measuring methods choose between two layouts through IsXpStyle. DisabledImage does the one piece
 * of real drawing, into an image of its own.
 */
#include "ui/MenuItemLook.h"

#include "foundation/WindowsFamily.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kGap = 4;
constexpr int kXpGap = 7;
constexpr bool kWideSpacing = true;

} // namespace

QColor CMenuItemLook::SystemColor(SysColor which)
{
    switch (which) {
    case ColorMenu:
    case Color3DFace:
        return QColor(240, 240, 240);
    case ColorMenuText:
        return QColor(0, 0, 0);
    case ColorHighlight:
        return QColor(0, 120, 215);
    case ColorHighlightText:
    case Color3DHilight:
        return QColor(255, 255, 255);
    case Color3DShadow:
        return QColor(160, 160, 160);
    case ColorGrayText:
        return QColor(109, 109, 109);
    }
    return QColor(0, 0, 0);
}

bool CMenuItemLook::IsNewShell()
{
    return GetWindowsFamily() >= 2;
}

bool CMenuItemLook::IsXpThemed()
{
    // IsClassicTheme answers false for every call, so the family code alone decides.
    return GetWindowsFamily() == 7 && !IsClassicTheme();
}

bool CMenuItemLook::IsXpStyle()
{
    // One style selector for a themed XP (on), one for every other system (off).
    return IsXpThemed();
}

QColor CMenuItemLook::Lighten(const QColor &colour, double f)
{
    // Written as a negated range test so that a NaN factor also returns the colour unchanged.
    if (!(f > 0.0 && f <= 1.0))
        return colour;
    // With f = 0.6, a channel of 240 gains 15 * 0.6 = 9 and becomes 249. Alpha is not carried
    // over.
    auto channel = [f](int c) { return static_cast<int>(c + (255 - c) * f); };
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()));
}

CMenuItemLook CMenuItemLook::Resolve(const State &state, const Colours &colours, int iconWidth)
{
    CMenuItemLook look;
    const bool xpThemed = IsXpThemed();
    look.background = colours.customBackground ? colours.background
                                               : SystemColor(xpThemed ? Color3DFace : ColorMenu);
    // A separator takes only its background; the other fields keep their defaults, among them
    // highlightLeft = -1 for no bar.
    if (state.separator)
        return look;

    look.highlight = colours.customBackground ? colours.highlight : SystemColor(ColorHighlight);
    QColor text = colours.customText ? colours.text : SystemColor(ColorMenuText);
    // Selection wins over the check mark, and checkedText counts only when the menu has its own
    // text colours.
    if (state.selected)
        text = colours.customText ? colours.selectedText : SystemColor(ColorHighlightText);
    else if (state.checked && colours.customText)
        text = colours.checkedText;

    if (state.selected) {
        // An image or a check mark keeps its column out of the bar: with iconWidth 16 the bar
        // starts at x = 21. With custom text colours it starts at 0 and runs under the icon as
        // well.
        const bool iconColumn = (state.hasImage || state.checked) && !colours.customText;
        look.highlightLeft = iconColumn ? iconWidth + 5 : 0;
    }

    // An image wins over a check mark. A checked item with an image gets no mark, and shows its
    // check by the lightened icon box while it is neither selected nor grayed.
    if (state.hasImage) {
        if (state.grayed && !state.selected) {
            look.image = Image::Disabled;
        } else {
            look.image = Image::Normal;
            if (!state.selected) {
                look.fillIconBox = true;
                look.iconBox = state.checked ? Lighten(look.background, 0.6) : look.background;
            }
        }
    } else if (state.checked && !colours.customText) {
        look.fillIconBox = true;
        look.iconBox = state.selected ? look.background : Lighten(look.background, 0.6);
        look.mark = state.radio ? Mark::Radio : Mark::Tick;
        look.markColour = SystemColor(ColorMenuText);
    }

    if (!state.grayed) {
        look.text = text;
    } else if (state.selected) {
        // On the highlight bar a grayed text takes the background colour and goes without the
        // shadow.
        look.text = look.background;
    } else {
        look.text = SystemColor(ColorGrayText);
        look.textShadow = true;
        look.textShadowColour = SystemColor(Color3DHilight);
    }
    return look;
}

QString CMenuItemLook::DrawnText(const QString &text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

QSize CMenuItemLook::MeasureItem(int textWidth, int iconWidth, int iconHeight, int menuBarHeight)
{
    const bool xp = IsXpStyle();
    const int gap = xp && kWideSpacing ? kXpGap : kGap;
    // For a text of 100 and an icon of 16, the XP layout gives 16 + 7 + 100 + 8 = 131 and the
    // other 100 + 32 + 1 = 133.
    const int width = xp ? iconWidth + gap + textWidth + 8 : textWidth + 2 * iconWidth + 1;
    return QSize(width, std::max(menuBarHeight, iconHeight + gap));
}

QSize CMenuItemLook::MeasureSeparator(int iconHeight, int menuBarHeight)
{
    const bool xp = IsXpStyle();
    const int gap = xp && kWideSpacing ? kXpGap : kGap;
    // With a menu bar of 22, an icon of 16 and a gap of 4, this is max(11, 10) = 11.
    return QSize(0, xp ? 3 : std::max(menuBarHeight / 2, (iconHeight + gap) / 2));
}

QImage CMenuItemLook::DisabledImage(const QImage &image, const QColor &background)
{
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    // One pixel larger each way, to make room for the copy drawn at (1, 1).
    QImage out(src.width() + 1, src.height() + 1, QImage::Format_ARGB32);
    out.fill(background);
    // The mask holds every pixel that is neither transparent nor face or highlight coloured.
    QImage mask(src.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    const QRgb face = SystemColor(Color3DFace).rgb();
    const QRgb hilight = SystemColor(Color3DHilight).rgb();
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        QRgb *m = reinterpret_cast<QRgb *>(mask.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = line[x];
            // Alpha is forced to full for the comparison, so a partly transparent pixel still
            // matches the face or highlight colour.
            const QRgb opaque = p | 0xFF000000u;
            if (qAlpha(p) >= 128 && opaque != face && opaque != hilight)
                m[x] = 0xFF000000u;
        }
    }
    auto tinted = [&mask](const QColor &colour) {
        QImage t = mask;
        QPainter p(&t);
        // SourceIn keeps the mask's alpha and replaces its colour, so transparent pixels stay
        // transparent.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(t.rect(), colour);
        return t;
    };
    QPainter painter(&out);
    // The light copy goes first: the dark one then covers all but its lower right edges, which
    // gives the embossed look.
    painter.drawImage(1, 1, tinted(SystemColor(Color3DHilight)));
    painter.drawImage(0, 0, tinted(SystemColor(Color3DShadow)));
    return out;
}
