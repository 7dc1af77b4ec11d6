#pragma once

#include "platform/WinTypes.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include <optional>

// The GDI+ text button: transparent over its parent's painting, with a rounded plate drawn
// while hovered or focused (or always, as a frame), and the window text in a chosen colour
// and alignment. The base of the image and tab buttons.
class CZNGdiBtn : public QAbstractButton
{
public:
    // The plate colour for a state, from the colour flags; none when nothing is drawn.
    struct PlateInput
    {
        bool focused = false;
        bool hovered = false;
        bool border = false;
        bool back = false;
        bool hoverBack = false;
        COLORREF borderColor = 0;
        COLORREF backColor = 0;
        COLORREF hoverBackColor = 0;
    };
    static std::optional<COLORREF> PlateColor(const PlateInput &in);

    enum TextBrush { BrushNormal, BrushHover, BrushDisabled };
    // Which text brush the button draws with (not for underlined buttons).
    static TextBrush ChooseTextBrush(bool enabled, bool focused, bool hasDisabled, bool hasHover,
                                     bool hasHoverFont);

    // Control id that starts from a plain grey face instead of the parent's painting.
    static constexpr int kGreyFaceId = 65534;
    static constexpr int kCornerRadius = 5;

    explicit CZNGdiBtn(QWidget *parent = nullptr, int id = 0);

    void SetBorderColorRef(bool flag, COLORREF color);
    void SetBorderColor(bool flag, BYTE r, BYTE g, BYTE b);
    void SetBackColorRef(bool flag, COLORREF color);
    void SetBackColor(bool flag, BYTE r, BYTE g, BYTE b);
    void SetHoverBackColor(bool flag, COLORREF color);
    void SetNormalTextColor(COLORREF color);
    void SetTextAndHoverColor(COLORREF normal, COLORREF hover);
    void SetDisabledTextColor(BYTE r, BYTE g, BYTE b);
    // GDI+ alignments: 0 near, 1 centre, 2 far; repaints only on a change.
    void SetTextAlign(int horizontal, int vertical);
    void SetUnderline(bool flag) { m_bUnderline = flag; }
    void SetFontSize(int height);
    void SetFontHeights(int normalHeight, int hoverHeight);
    void SetText(const QString &text);

    // Repaints: through the parent (which paints what lies under the button) when transparent.
    void RedrawNow();
    int GetRedrawCount() const { return m_nRedraws; }

    void EnableHoverTracking(bool enable) { m_bTrackHover = enable; }
    bool IsHovered() const { return m_bHovered; }
    bool IsFocused() const { return m_bFocused; }
    QColor GetNormalTextColor() const { return m_clrNormalText; }
    std::optional<QColor> GetHoverTextColor() const { return m_clrHoverText; }
    PlateInput CurrentPlateInput() const;

    // Draws the rounded plate of the button in color (outline and fill).
    static void DrawRoundRect(QPainter &painter, const QRectF &rect, double radius,
                              const QColor &color);

    // Fields set directly by derived buttons and owners.
    bool m_bTransparent = true;
    int m_nLeftMargin = 2;
    int m_nTopMargin = 0;

    // The caption as it is drawn: elided when it does not fit.
    virtual QString ShownText() const;

protected:
    // Paints what lies under the text; the base paints nothing.
    virtual void EraseBackground(QPainter &painter);
    virtual void DrawItem(QPainter &painter);
    // The text font and brush colour for the current state.
    QFont TextFont() const;
    QColor TextColor() const;
    Qt::Alignment TextAlignment() const;
    std::optional<QColor> m_clrHoverText;

    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_bTrackHover = false;
    QFont m_fontNormal;
    QColor m_clrNormalText{0, 0, 253};
    std::optional<QFont> m_fontHover;
    std::optional<QColor> m_clrDisabledText;
    int m_nAlignH = 1;
    int m_nAlignV = 1;
    bool m_bFocused = false;
    bool m_bEnabled = true;
    bool m_bBorder = false;
    COLORREF m_clrBorder = 0xBC967C;
    bool m_bBack = true;
    COLORREF m_clrBack = 0xFFD9BF;
    bool m_bUnderline = false;
    bool m_bHoverBack = false;
    COLORREF m_clrHoverBack = 0;
    bool m_bHovered = false;
    int m_nRedraws = 0;
};
