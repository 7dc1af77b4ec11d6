#pragma once

#include "ui/QVDialogEx.h"

#include <QColor>

#include <functional>
#include <vector>

class CButtonCheck;

// What the room's more and share panels share: a layered pop-up with a column of text buttons
// (38 px apart), drawn black, blue under the pointer and grey when disabled. A press hides the
// panel and hands the button's id to the owner's sink; the pointer over a button is reported to
// the panel (OnHover), which opens a sub-panel where it has one. The panel hides itself when it
// loses activation.
class CPopButtonPanel : public CQVDialogEx
{
public:
    static constexpr int kRowStep = 38;
    static constexpr int kRowHeight = 28;
    static constexpr int kTop = 8;
    static constexpr int kWidth = 139;

    CPopButtonPanel(UINT templateId, const std::vector<int> &ids, QWidget *parent);

    // Receives the id of the button pressed (after the panel hid itself).
    void SetCommandSink(std::function<void(int)> sink) { m_sink = std::move(sink); }
    CButtonCheck *Button(int id) const;
    const std::vector<CButtonCheck *> &Buttons() const { return m_buttons; }
    // The panel's size for its buttons, unscaled height.
    static int PanelHeight(int rows) { return (rows - 1) * kRowStep + kRowHeight + 2 * kTop; }
    // Shows the panel with its top-left corner at a point on the screen.
    void ShowAt(const QPoint &globalTopLeft);
    // Widens the panel to the longest caption of the language shown; never narrows it.
    void FitCaptions();
    // A press as a click does.
    void Press(int id);

protected:
    BOOL OnInitDialog() override;
    void DrawChildControls(BOOL redrawAll) override;
    void LayoutChildControls() override;
    // The pointer came over a button (or left it, hovered false).
    virtual void OnHover(int id, bool hovered);
    // A press; the default hides the panel and tells the sink.
    virtual void OnPress(int id);
    void Redraw();
    void Tell(int id);

private:
    LRESULT OnButtonNotify(WPARAM wParam, LPARAM lParam);

    std::vector<CButtonCheck *> m_buttons;
    std::function<void(int)> m_sink;
    QColor m_clrNormal{0, 0, 0};
    QColor m_clrHover{0x33, 0x85, 0xED};
    QColor m_clrDisabled{0x8C, 0x8C, 0x8C};
};
