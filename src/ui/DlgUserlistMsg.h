#pragma once

#include "platform/WndCore.h"
#include "ui/LayeredSurface.h"

#include <QDialog>
#include <QFont>
#include <QString>

class QImage;

// A layered tip: a text on a skin image, shown for two seconds where its owner places it and
// then parked, hidden, at 10 x 10 pixels until the next showing.
class CDlgUserlistMsg : public CWndT<QDialog>
{
public:
    static constexpr UINT kTemplateId = 1000;
    static constexpr UINT_PTR kHideTimer = 101;
    static constexpr UINT kShowMs = 2000;
    // The text colour that stands for white.
    static constexpr DWORD kWhiteText = 0x123456;

    explicit CDlgUserlistMsg(QWidget *parent = nullptr);

    void Create();
    void SetImageId(UINT id) { m_nImageId = id; }
    // An image handed in directly; it stays owned by the caller.
    void SetImage(const QImage *image) { m_pBackground = image; }
    // The tip's window is named by its text, as assistive technology reads it.
    void SetText(const QString &text)
    {
        m_strText = text;
        setWindowTitle(text);
    }
    QString GetText() const { return m_strText; }
    void SetAlpha(WORD alpha) { m_nAlpha = alpha; }
    // Text colour as ARGB, or kWhiteText.
    void SetTextColor(DWORD color) { m_nTextColor = color; }

    // Renders the tip, shows it and hides it again 2000 ms later.
    void ShowTip(int flag);

    // Moves the tip, first widening it (symmetrically) to fit its text with a margin.
    virtual void MoveWindow(const QRect &rect, bool repaint = true);
    virtual void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    // The rectangle MoveWindow uses for a text of the given size.
    static QRect FitRect(const QRect &rect, const QSize &textSize);

    const CLayeredSurface &Surface() const { return m_surface; }

protected:
    void OnTimer(UINT_PTR id) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Render();

    const QImage *m_pBackground = nullptr;
    CLayeredSurface m_surface;
    QString m_strText;
    UINT m_nImageId = 0;
    WORD m_nAlpha = 200;
    QFont m_font;
    DWORD m_nTextColor = kWhiteText;
    bool m_bCreated = false;
};
