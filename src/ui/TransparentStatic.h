#pragma once

#include "platform/WinTypes.h"

#include <QFont>
#include <QRect>
#include <QStringList>
#include <QWidget>

// The text label of the skinned dialogs: draws its text over whatever the parent painted,
// with its own font, colour, alignment (right-aligned unless told otherwise), optional fill,
// frame and truncation to a number of characters. It takes no mouse presses, so a press on a
// label drags its dialog like a press on the background.
class CTransparentStatic : public QWidget
{
public:
    explicit CTransparentStatic(QWidget *parent = nullptr, int id = 0);

    void SetWindowText(const QString &text);
    QString GetWindowText() const { return m_strText; }
    // The lines as they are drawn: wrapped into the label, the last one elided when the text
    // goes on beyond its height.
    QStringList ShownLines(QRect *layout = nullptr) const;

    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_clrText; }
    void SetAlignLeft() { m_bAlignLeft = true; }
    void ClearAlignLeft() { m_bAlignLeft = false; }
    void SetAlignCenter() { m_bAlignCenter = true; }
    void SetMaxTextLength(int n) { m_nMaxTextLength = n; }
    // A label whose text may be cut to its room on purpose (a name in a fixed place): when it
    // is cut, its whole text is its tooltip. Any other label's text is to fit.
    void SetCutOnPurpose();
    bool IsCutOnPurpose() const { return m_bCutOnPurpose; }
    // The text does not show whole.
    bool IsCut() const;
    void SetSpareFlag() { m_bSpare = true; }

    // Font rebuilds from the default font; none repaints by itself.
    void ChangeFontSize(int delta);
    void SetBoldFont();
    void SetFontWeight(int weight, int delta);
    const QFont &GetLabelFont() const { return m_font; }

    // Width of the text in the label's font, plus one pixel (measured again only when the
    // text or the font changed: the bars lay their labels out many times as a room opens).
    int GetTextWidth() const;

    // Qt alignment flags the label draws with.
    Qt::Alignment TextAlignment() const;
    // The rectangle the text is laid out in.
    QRect LayoutRect() const;

    // Set directly by the owner.
    int m_nVAlign = 0;            // 0 top, 1 centre, 2 bottom
    COLORREF m_clrFill = 0;
    bool m_bFill = false;
    int m_nLeftMargin = 0;
    bool m_bFrame = false;
    COLORREF m_clrFrame = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The lines drawn last and what they were made from: a label is repainted far more often
    // than its text or size change.
    struct Shown
    {
        QString text;
        int maxTextLength = 0;
        QFont font;
        QRect base;             // LayoutRect() when they were made
        QRect layout;           // the rectangle they were laid out in
        QStringList lines;
        bool valid = false;
    };

    // The width GetTextWidth gave last and what it was measured from.
    struct Measured
    {
        QString text;
        QFont font;
        int width = 0;
        bool valid = false;
    };

    void UpdateCutTip();

    QString m_strText;
    int m_nMaxTextLength = 0;
    COLORREF m_clrText = 0;
    bool m_bSpare = false;
    QFont m_font;
    bool m_bAlignLeft = false;
    bool m_bAlignCenter = false;
    bool m_bCutOnPurpose = false;
    mutable Shown m_shown;
    mutable Measured m_measured;
};
