#pragma once

#include "ui/ZNGdiBtn.h"

class QImage;

// A text tab that marks the selected tab with a short blue bar under its text and shows a
// small notice dot beside the text of a tab that is not selected while it has news.
class CQVTabButtonGDI : public CZNGdiBtn
{
public:
    static constexpr UINT kDotImageId = 860;
    static constexpr COLORREF kBarColor = 0xF18A39;

    explicit CQVTabButtonGDI(QWidget *parent = nullptr, int id = 0);

    void Select();
    void Unselect();
    bool IsSelected() const { return m_nSelected != 0; }
    // Set by the owning window when the tab has news.
    void SetNotice(DWORD notice);
    DWORD GetNotice() const { return m_nNotice; }
    // The dot handed in directly (it stays owned by the caller).
    void SetDotImage(const QImage *image) { m_pDot = image; }

    bool ShowsDot() const { return !m_nSelected && m_nNotice; }
    QRect BarRect() const;
    QRect DotRect(int textWidth) const;

    QString ShownText() const override;

protected:
    void DrawItem(QPainter &painter) override;

private:
    DWORD m_nNotice = 0;
    const QImage *m_pDot = nullptr;
    bool m_bDotLoaded = false;
    DWORD m_nSelected = 0;
};
