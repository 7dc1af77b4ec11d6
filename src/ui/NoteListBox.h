#pragma once

#include "platform/WinTypes.h"

#include <QFont>
#include <QListWidget>

#include <vector>

class QImage;

// A scrolling list of notes with rows of two heights: note rows (45 x scale) with an icon, a
// text cut to 16 characters and, for notes of type 2, a badge; and 20-pixel header rows. The
// row under the pointer is selected as the pointer moves; a wheel step scrolls one row.
class CNoteListBox : public QListWidget
{
public:
    static constexpr UINT kBadgeImageId = 1166;
    static constexpr UINT kSecondImageId = 1168;
    static constexpr int kHeaderRowHeight = 20;
    static constexpr int kMaxTextChars = 16;
    static constexpr BYTE kBadgeType = 2;

    explicit CNoteListBox(QWidget *parent = nullptr, int id = 0);

    // A note row; the icon stays owned by the caller. Returns the row.
    int AddNote(const QString &text, const QImage *icon, BYTE type);
    // A header row. Returns the row.
    int AddHeader(const QString &text);
    bool IsHeaderRow(int row) const;
    const QImage *NoteIcon(int row) const;
    BYTE NoteType(int row) const;

    // Height of a row, as the list measures it.
    int MeasureItem(int row) const;
    int GetRowHeight() const { return m_nRowHeight; }
    int GetHoverRow() const { return m_nHoverRow; }
    const QFont &ListFont() const { return m_font; }

    // The badge handed in directly (it stays owned by the caller).
    void SetBadgeImage(const QImage *image) { m_pBadge = image; }
    const QImage *GetBadgeImage() const { return m_pBadge; }

    void clear();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_nRowHeight;
    QFont m_font;
    std::vector<int> m_headerRows;
    int m_nHoverRow = -1;
    const QImage *m_pBadge = nullptr;
    const QImage *m_pSecond = nullptr;
};
