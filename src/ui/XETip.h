#pragma once

#include <QImage>
#include <QPointer>
#include <QString>

#include <array>

class CXETipWndBase;
class CXETipMidWnd;

// The skinned hint: a left cap, a middle piece as wide as its text and a right cap, three
// pop-up windows placed side by side. The windows are made once by Create and then moved,
// shown and hidden.
class CXETip
{
public:
    CXETip();
    virtual ~CXETip();

    CXETip(const CXETip &) = delete;
    CXETip &operator=(const CXETip &) = delete;

    // The process-wide hint of the tool bars and lists; Create it before the first Show.
    static CXETip &Instance();

    // Creates the three windows with the skin bitmaps 98, 100 and 102; true when all exist.
    bool Create();
    // The same with images handed in (they stay owned by the caller).
    bool Create(const QImage *left, const QImage *middle, const QImage *right);

    // Places and shows the three pieces at (x, y) in screen coordinates; an empty text
    // does nothing.
    void Show(int x, int y, const QString &text);
    // Shrinks the pieces to nothing and hides them; a later Show needs no new Create.
    void Hide();
    bool IsVisible() const;

    // Width of text in the hint's font.
    static int GetTextExtent(const QString &text);

    CXETipWndBase *LeftWnd() const;
    CXETipMidWnd *MiddleWnd() const;
    CXETipWndBase *RightWnd() const;

private:
    // Pointers that clear themselves when a window is deleted. The windows are deleted with the
    // hint while the application object exists; the process-wide hint outlives it and leaves
    // them to the process's end.
    QPointer<CXETipWndBase> m_left;
    QPointer<CXETipMidWnd> m_middle;
    QPointer<CXETipWndBase> m_right;
    // The skin bitmaps of the pieces when Create() loaded them.
    std::array<QImage, 3> m_bitmaps;
};
