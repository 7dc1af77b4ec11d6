#pragma once

#include "platform/WinTypes.h"

#include <QLineEdit>

// The flat edit box: a one-pixel frame in the shadow colour (or a chosen one), a grey cue
// text while it is empty and unfocused, a copy-only mode and an ASCII-only mode.
class CEditXP : public QLineEdit
{
public:
    explicit CEditXP(QWidget *parent = nullptr, int id = 0);

    // A non-empty text becomes the cue and switches the frame and cue on; empty changes nothing.
    void SetCueText(const QString &cue);
    QString GetCueText() const { return m_strCue; }
    // The cue as it is drawn: elided when it does not fit.
    QString ShownCue() const;
    // The cue's font families for an edit box in the given face: the cue's own face first.
    static QStringList CueFamilies(const QString &face);
    void SetCopyOnly(BYTE copyOnly);
    bool IsCopyOnly() const { return m_bCopyOnly; }
    // 0 means the shadow colour.
    CEditXP &SetBorderColor(COLORREF color);
    COLORREF GetBorderColor() const { return m_clrBorder; }
    void SetBorderOffset(int pixels);

    // Whether the cue shows now (empty text, no focus, frame and cue on).
    bool IsCueShown() const;
    bool IsHover() const { return m_bHover; }

    // Set directly by the owner.
    bool m_bAsciiOnly = false;
    bool m_bCenter = false;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QFont CueFont() const;
    QRect CueArea() const;

    bool m_bHover = false;
    COLORREF m_clrBorder = 0;
    bool m_bFrameAndCue = true;
    QString m_strCue;
    bool m_bCopyOnly = false;
    int m_nFrameOffset = 0;
};
