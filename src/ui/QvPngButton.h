#pragma once

#include "platform/WinTypes.h"
#include "ui/HoverTip.h"
#include "ui/PngButtonState.h"
#include "ui/ThemeIcons.h"

#include <QAbstractButton>
#include <QBasicTimer>
#include <QFont>
#include <QRect>

#include <array>
#include <memory>

class CXETip;
class QImage;

// The owner-drawn button of the skinned windows: up to eight skin images for its states,
// four text colours and fonts, an optional hint, hover fill, rounded border and drop-down
// mark. It tells its parent (with its control id) when the pointer starts or stops hovering
// and when a mouse button goes down or up on it, when the owner asks for those notices.
// Images belong to the image cache or to the caller; the button never deletes one.
class CQvPngButton : public QAbstractButton
{
public:
    static constexpr COLORREF kNoColor = 0xFFFFFFFF;

    // What to draw when the skin has no image for the state.
    enum FallbackGlyph { GlyphNone, GlyphClose, GlyphClear };

    explicit CQvPngButton(QWidget *parent = nullptr, int id = 0);
    ~CQvPngButton() override;

    void SetImages(const QImage *normal, const QImage *pressed = nullptr,
                   const QImage *hover = nullptr, const QImage *disabled = nullptr,
                   const QImage *checked = nullptr, const QImage *checkedPressed = nullptr,
                   const QImage *checkedHover = nullptr);
    // Skin image ids in the same order; 0 keeps the image the button has.
    void LoadImages(unsigned normal, unsigned pressed = 0, unsigned hover = 0,
                    unsigned disabled = 0, unsigned checked = 0, unsigned checkedPressed = 0,
                    unsigned checkedHover = 0);
    const QImage *GetImage(int slot) const { return m_images[size_t(slot)]; }

    void SetWindowText(const QString &text);
    QString GetWindowText() const { return text(); }
    // The caption as it is drawn: elided when it does not fit its place; empty while the
    // button shows no text.
    QString ShownText() const;
    // Widens the button so that its caption fits, never below minWidth; the new width.
    int FitWidthToText(int minWidth);
    void EnableWindow(bool enable);
    void SetCheck(int check);
    int GetCheck() const { return m_nChecked; }
    void SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled);
    COLORREF GetTextColor(PngButtonState::Look look) const { return m_textColors[look]; }
    void SetStateFont(const QFont &font);
    void SetStateFonts(const QFont &normal, const QFont &hover, const QFont &pressed,
                       const QFont &disabled);
    void SetTextOffset(int dx, int dy);
    void SetTextRect(const QRect &rect);
    void SetImagePos(int x, int y, int cx = 0, int cy = 0);
    // Draws the image in this rectangle only (a check box face beside a caption).
    void SetImageRect(const QRect &rect);
    // The hint shown once the pointer rests on the button (CHoverTip); a tip set with
    // setToolTip is shown the same way (an empty one switches the hint off).
    void SetTipText(const QString &text, BYTE flag = 0);
    // The skin's faces of the dialogs' common buttons.
    enum DialogFace {
        FacePrimary,   // the OK plate (images 178, 176), white caption
        FaceSecondary, // the cancel plate (images 650, 652), grey caption
        FaceClose,     // the close box of a title band (images 162, 160)
    };
    void SetDialogFace(DialogFace face);
    void SetExpandOnMove(bool expand) { m_bEnlargeOnMove = expand; }
    void RefreshBackground();
    void SetShowText(bool show) { m_bTextShown = show; update(); }
    // An icon of the desktop's icon theme (ThemeIcons), drawn over the skin plate at the
    // pixel size it shows: left of the caption, or centred while the caption is hidden. Its
    // colour is the caption's colour of the state unless one is given (a red recording mark).
    void SetThemeIcon(const QString &name, const QColor &color = QColor());
    QString ThemeIconName() const { return m_strIcon; }
    // The icon's side in unscaled pixels (20 by default).
    void SetIconSide(int side);
    // Where the icon is drawn; empty without an icon.
    QRect IconRect() const;
    // The icon as the button's next paint draws it (its name empty without an icon).
    ThemeIcons::Wanted IconWanted() const;
    // The width the button needs for its icon and caption (its caption hidden: the icon alone).
    int PreferredWidth(bool withCaption) const;
    bool IsTextShown() const { return m_bTextShown; }
    // A short caption drawn in place of the window text, which then shows as the button's
    // tip (the window text stays what the owner set: "Turn Camera Off" under "Camera").
    void SetShortCaption(const QString &caption);
    // What the button draws as its caption: the short caption, else the window text.
    QString CaptionText() const { return m_strCaption.isEmpty() ? text() : m_strCaption; }
    // A caption that may be cut to the button's room on purpose (a name in a bar): when it is,
    // the owner makes the whole caption the button's tip. Any other caption is to fit.
    void SetCutOnPurpose() { m_bCutOnPurpose = true; }
    bool IsCutOnPurpose() const { return m_bCutOnPurpose; }

    virtual void MoveWindow(const QRect &rect, bool repaint = true);
    virtual void MoveWindow(int x, int y, int width, int height, bool repaint = true);

    bool IsHovering() const { return m_bHovering; }
    // How often a hover that lost its leave to another window looks at the pointer.
    static constexpr int kLeaveCheckMs = 50;
    bool IsEnlarged() const { return m_bEnlarged; }
    bool IsTipOn() const { return m_bTipOn; }
    QString GetTipText() const { return m_strTip; }
    // The process-wide hint, once a tip was set; null before.
    CXETip *GetTip() const { return m_tip; }
    // Image, colour and font for the current state.
    virtual PngButtonState::Choice CurrentChoice() const;
    // The rectangle the image goes to (smaller than the button once it was enlarged).
    QRect DrawnRect() const;
    // Control ids that are never enlarged on a move.
    static bool IsFixedSizeId(int id);

    // Appearance set directly by the owners.
    COLORREF m_clrBackground = kNoColor;
    QColor m_clrHoverFill{0, 0, 0};
    bool m_bHoverFill = false;
    QColor m_clrBorder{255, 255, 255, 0};
    float m_fCornerRatio = 0.0f;
    bool m_bRefreshParent = false;
    bool m_bDropMark = false;
    bool m_bNotifyHover = false;
    bool m_bNotifyPress = false;
    bool m_bCenterText = true;
    FallbackGlyph m_nFallbackGlyph = GlyphNone;

protected:
    virtual void DrawItem(QPainter &painter);
    virtual void DrawButtonText(QPainter &painter, const QColor &color);
    QRect TextLayout() const;
    // When the skin gave no image: a plain face (captioned buttons) or the glyph.
    void DrawFallback(QPainter &painter, const QRect &rect, const PngButtonState::Choice &choice);
    bool ImagesRequested() const { return m_bImagesRequested; }
    QFont FontFor(PngButtonState::Look look) const;
    // The caption's width in the widest of the four state fonts, measured again only when the
    // caption or a font changed (the bars lay their buttons out several times as they open).
    int CaptionAdvance() const;
    std::array<bool, PngButtonState::ImageCount> PresentImages() const;
    // Shows the hint once the pointer has rested, its left edge xOffset right of the button's.
    void ShowTipAt(int xOffset);
    // The pointer has just come over the button: shows the hint when it is on.
    virtual void OnHoverStart();

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

    bool m_bTextShown = false;
    bool m_bOffsetMode = true;
    QRect m_rcText;
    QPoint m_textOffset;
    bool m_bUseDefaultFont = true;
    bool m_bTipOn = false;
    QString m_strTip;

private:
    // The pointer has gone: the hover's look, its hint and the parent's notice end.
    void EndHover();
    bool PointerOver() const;

    std::array<const QImage *, PngButtonState::ImageCount> m_images{};
    bool m_bImagesRequested = false;
    int m_nChecked = 0;
    std::array<COLORREF, 4> m_textColors;
    std::array<QFont, 4> m_fonts;
    struct MeasuredCaption
    {
        QString text;
        std::array<QFont, 4> fonts;
        int width = -1;
    };
    mutable MeasuredCaption m_measured;
    QRect m_imageOrigin;
    bool m_bImageOriginOff = true;
    bool m_bImageSized = false;
    CXETip *m_tip = nullptr;
    CHoverTip m_hoverTip{this};
    BYTE m_nTipFlag = 0;
    bool m_bHovering = false;
    // After a leave that found the pointer still over the button: looks until it has gone.
    QBasicTimer m_leaveCheck;
    bool m_bEnlarged = false;
    bool m_bEnlargeOnMove = true;
    QString m_strIcon;
    QString m_strCaption;
    QColor m_clrIcon;
    int m_nIconSide = 20;
    bool m_bCutOnPurpose = false;
};
