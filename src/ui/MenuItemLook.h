#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// How one owner-drawn menu item looks in a given state: which colours fill it, where the
// highlight bar starts, how its image, check mark and text are drawn. Pure decisions, so
// that the painter only executes them.
class CMenuItemLook
{
public:
    // The system colours the menus use. There is no desktop theme to ask here, so they are
    // fixed at the values of a current Windows desktop.
    enum SysColor {
        ColorMenu,
        ColorMenuText,
        ColorHighlight,
        ColorHighlightText,
        Color3DFace,
        Color3DShadow,
        Color3DHilight,
        ColorGrayText,
    };
    static QColor SystemColor(SysColor which);

    // Facts about the system that the menus look at. The classic-theme probe has no
    // registry to read and answers "not classic"; the family code is that of a current NT
    // system, so the old-shell, non-XP drawing is used.
    static bool IsClassicTheme() { return false; }
    static bool IsNewShell();
    static bool IsXpThemed();
    static bool IsXpStyle();

    // Each channel c becomes c + (255 - c) * f, truncated; f outside (0, 1] changes nothing.
    static QColor Lighten(const QColor &colour, double f);

    // Colours a menu may override.
    struct Colours
    {
        bool customBackground = false;
        QColor background; // with customBackground
        QColor highlight;  // with customBackground
        bool customText = false;
        QColor text;
        QColor checkedText;
        QColor selectedText;
    };

    struct State
    {
        bool separator = false;
        bool selected = false;
        bool grayed = false;
        bool checked = false;
        bool radio = false;
        bool hasImage = false;
    };

    enum class Image { None, Normal, Disabled };
    enum class Mark { None, Tick, Radio };

    // Resolved look of one item.
    QColor background;      // fill of the item outside the highlight
    int highlightLeft = -1; // x offset where the highlight bar starts; -1 none
    QColor highlight;
    Image image = Image::None;
    bool fillIconBox = false;
    QColor iconBox; // with fillIconBox
    Mark mark = Mark::None;
    QColor markColour;
    QColor text;
    bool textShadow = false; // grayed: drawn once in the shadow colour one pixel down-right
    QColor textShadowColour;

    static CMenuItemLook Resolve(const State &state, const Colours &colours, int iconWidth);

    // The text that an item draws: only what comes before a tab.
    static QString DrawnText(const QString &text);

    // Item sizes for a text width, in the non-XP layout: icon column, gap and text.
    static QSize MeasureItem(int textWidth, int iconWidth, int iconHeight, int menuBarHeight);
    static QSize MeasureSeparator(int iconHeight, int menuBarHeight);

    // The embossed picture of a disabled image on the background colour.
    static QImage DisabledImage(const QImage &image, const QColor &background);
};
