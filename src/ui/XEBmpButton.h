#pragma once

#include "platform/WinTypes.h"

#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QTimer>

#include <array>

// The bitmap button: painted from one of seven bitmaps chosen by its state (tiled from the
// origin), with a text colour and font per state, optionally shaped to the opaque pixels of
// its normal bitmap, and telling its parent when the pointer hovers and leaves. The bitmaps
// belong to the button. Its fields are set directly by the owner.
class CXEBmpButton : public QAbstractButton
{
public:
    enum Bitmap {
        BmpNormal,
        BmpPressed,
        BmpHover,
        BmpCheckedNormal,
        BmpCheckedPressed,
        BmpCheckedHover,
        BmpDisabled,
        BitmapCount
    };
    enum Look { LookNormal, LookHover, LookPressed, LookDisabled };

    struct State
    {
        bool pressed = false;
        bool disabled = false;
        bool hovered = false;
        bool checked = false;
    };
    struct Choice
    {
        int bitmap = BmpNormal;
        Look look = LookNormal;
        bool operator==(const Choice &) const = default;
    };
    // Which bitmap, colour and font a state draws with, given the bitmaps present.
    static Choice Choose(const State &state, const std::array<bool, BitmapCount> &present);

    // 24-bit bitmaps cut this colour out when shaping.
    static constexpr QRgb kShapeKey = 0xFFFF4AFF;
    // Time the pointer rests before the hover notice.
    static constexpr int kHoverTimeMs = 400;

    explicit CXEBmpButton(bool shape = false, QWidget *parent = nullptr, int id = 0);

    void SetBitmap(Bitmap which, const QImage &image);
    // Loads a bitmap from a file; false when it cannot be read.
    bool LoadBitmap(Bitmap which, const QString &path);
    const QImage &GetBitmap(Bitmap which) const { return m_bitmaps[size_t(which)]; }

    State CurrentState() const;
    Choice CurrentChoice() const { return Choose(CurrentState(), Present()); }
    bool IsHovered() const { return m_bHovered; }

    // Shapes the window to the normal bitmap (see class comment); false when it cannot.
    bool ShapeToBitmap();

    // Public fields, as the owners set them.
    bool m_bChecked = false;
    bool m_bText = false;
    std::array<COLORREF, 4> m_textColors;
    std::array<QFont, 4> m_fonts;
    bool m_bDefaultFont = true;
    QRect m_rcText;
    bool m_bVCenter = true;
    BYTE m_nFormat = 1; // DT_CENTER
    bool m_bHoverNotify = false;
    bool m_bLeaveNotify = false;
    WPARAM m_nNotifyValue = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::array<bool, BitmapCount> Present() const;
    void OnMouseHover();

    std::array<QImage, BitmapCount> m_bitmaps;
    bool m_bShape;
    bool m_bHovered = false;
    bool m_bShaping = false;
    QTimer m_hoverTimer;
};
