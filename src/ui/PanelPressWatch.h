#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

// Tells the click handler of a button that opens and closes a pop-up panel whether the panel
// showed when the click began. The press takes the activation from the panel, which then hides
// itself (100 ms later): a click slower than that found it hidden at its release and showed it
// again, where the user meant to close it.
class CPanelPressWatch
{
public:
    // Watches the presses on `button`; `panel` gives its panel (null before it is made).
    void Watch(QAbstractButton *button, std::function<const QWidget *()> panel);
    // The panel showed at the press of the click being handled; false outside a click.
    bool ShownAtPress() const { return m_bShownAtPress; }

private:
    bool m_bShownAtPress = false;
};
