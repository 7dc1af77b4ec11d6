#pragma once

#include "platform/WinTypes.h"

#include <QTreeWidget>

class CHeaderCtrlCl;

// The owner-drawn report list: a settable row height, its own cell font and text colour,
// per-column alignment and the gradient header.
class CListCtrlCl : public QTreeWidget
{
public:
    // Column formats, as the list's callers give them.
    static constexpr int LVCFMT_LEFT = 0;
    static constexpr int LVCFMT_RIGHT = 1;
    static constexpr int LVCFMT_CENTER = 2;

    explicit CListCtrlCl(QWidget *parent = nullptr, int id = 0);

    // The header's alignment code for a column format.
    static QChar AlignCode(int format);
    static Qt::Alignment CellAlignment(QChar code);

    int InsertColumnEx(int index, const QString &title, int format = LVCFMT_LEFT, int width = -1,
                       int subItem = -1);
    void SetColors(int r, int g, int b, int step);
    // 0 keeps the default row height.
    void SetRowHeight(int height);
    int GetRowHeight() const { return m_nRowHeight; }
    void SetHeaderFontHW(int height, int width);
    void SetTextColor(COLORREF color) { m_clrText = color; viewport()->update(); }
    COLORREF GetTextColor() const { return m_clrText; }

    int InsertItem(int row, const QString &text);
    void SetItemText(int row, int column, const QString &text);
    QString GetItemText(int row, int column) const;
    int GetItemCount() const { return topLevelItemCount(); }
    void DeleteAllItems() { clear(); }

    CHeaderCtrlCl *GetHeader() const { return m_pHeader; }
    // The cell font (12 x scale, "宋体").
    QFont CellFont() const;

private:
    CHeaderCtrlCl *m_pHeader;
    int m_nRowHeight = 0;
    COLORREF m_clrText = 0;
    int m_nFontHeight = 12;
    int m_nFontWidth = 0;
};
