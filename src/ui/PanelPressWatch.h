#pragma once

#include <functional>

class CQVDialogEx;
class QAbstractButton;

// Tells the click handler of a button that opens and closes a pop-up panel whether the panel
// showed when the click began. The press takes the activation from the panel, which then hides
// itself (100 ms later): a click slower than that found it hidden at its release and showed it
// again, where the user meant to close it. On a loaded machine the press itself can come after
// that hide (the window manager moves the activation on the press and passes the press on
// after it): a panel that hid itself on losing the activation to the button's window, with the
// pointer on the button, counts as showing at that press.
class CPanelPressWatch
{
public:
    // Watches the presses on `button`; `panel` gives its panel (null before it is made).
    void Watch(QAbstractButton *button, std::function<CQVDialogEx *()> panel);
    // The panel showed at the press of the click being handled; false outside a click.
    bool ShownAtPress() const { return m_bShownAtPress; }

private:
    bool m_bShownAtPress = false;
};
