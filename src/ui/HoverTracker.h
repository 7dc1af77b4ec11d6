#pragma once

class QWidget;

// Hover state shared by a control and its parts: moving from one part to another keeps the
// control hot; leaving the part that was tracked last makes it cold.
class CHoverTracker
{
public:
    enum Option { InvalidateOwner = 1, RedrawFrame = 2 };

    void Bind(QWidget *owner, unsigned options);

    // The pointer moved over window (the owner when null).
    void OnMouseMove(QWidget *window = nullptr);
    // The pointer left window (the owner when null).
    void OnMouseLeave(QWidget *window = nullptr);

    bool IsHot() const { return m_bHot; }
    QWidget *Tracked() const { return m_pTracked; }

private:
    void Apply();

    QWidget *m_pOwner = nullptr;
    QWidget *m_pTracked = nullptr;
    unsigned m_nOptions = 0;
    bool m_bHot = false;
};
