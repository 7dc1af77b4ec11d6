#pragma once

#include "platform/WinTypes.h"

#include <QWidget>

#include <functional>

class QImage;

// One image over a video window: the status badge of a badge window (kind 0, top-right corner)
// or the rotation marker of an ordinary window (kind 1, its image depends on the language).
class CDlgVideoStatus : public QWidget
{
public:
    static constexpr UINT kTemplateId = 164;
    enum Kind { KindBadge = 0, KindRotationMarker = 1 };

    explicit CDlgVideoStatus(QWidget *parent);

    // 1 keeps 1, anything else becomes 0.
    void SetKind(int kind);
    int GetKind() const { return m_nKind; }
    // Redraws the image of the kind and the current language.
    void Refresh();
    // Draws image with an opacity of 0..100 (anything else counts as 100).
    void Draw(const QImage *image, bool full, int opacity);
    int GetAlpha() const { return m_nAlpha; }
    const QImage *GetImage() const { return m_pImage; }

    // What a click on a status badge does besides hiding it (its video window locates the user).
    void SetClickHandler(std::function<void()> handler) { m_onClick = std::move(handler); }

    static int AlphaForOpacity(int opacity);
    static unsigned ImageIdFor(int kind, int language);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_nKind = KindBadge;
    const QImage *m_pImage = nullptr;
    int m_nAlpha = 254;
    std::function<void()> m_onClick;
};
