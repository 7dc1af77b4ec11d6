#pragma once

#include "platform/WinTypes.h"

#include <QColor>
#include <QLineEdit>

#include <optional>

// An edit box whose text and background colours follow the keyboard focus, with no border of
// its own, a font size of its own and a copy-only mode in which only Ctrl with C acts.
class CQVEditEx : public QLineEdit
{
public:
    explicit CQVEditEx(QWidget *parent = nullptr, int id = 0);

    // Background without and with focus.
    void SetColors(COLORREF background, COLORREF focusedBackground);
    // Text without and with focus.
    void SetTextColors(COLORREF text, COLORREF focusedText);
    void SetFontSize(int height);
    void SetCopyOnly(bool copyOnly);
    bool IsCopyOnly() const { return m_bCopyOnly; }
    bool IsFocused() const { return m_bFocused; }

    // The colours to draw with: the text colour, and the background (none before SetColors).
    struct Colors
    {
        COLORREF text = 0;
        std::optional<COLORREF> background;
    };
    static Colors Resolve(bool enabled, bool focused, bool brushesMade, COLORREF text,
                          COLORREF focusedText, COLORREF background, COLORREF focusedBackground);
    Colors CurrentColors() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ApplyColors();

    COLORREF m_clrText = 0xFFFFFF;
    COLORREF m_clrTextFocus = 0xFFFFFF;
    COLORREF m_clrBack = 0xF7F7F7;
    COLORREF m_clrBackFocus = 0xD8D8D8;
    bool m_bBrushesMade = false;
    bool m_bFocused = false;
    bool m_bCopyOnly = false;
    QPalette m_basePalette;
};
