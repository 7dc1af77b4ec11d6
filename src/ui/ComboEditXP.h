#pragma once

#include <QLineEdit>

class CHoverTracker;

// The edit part of a flat combo box: hovering it counts as hovering the combo.
class CComboEditXP : public QLineEdit
{
public:
    CComboEditXP(CHoverTracker &tracker, QWidget *parent = nullptr);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    CHoverTracker &m_tracker;
};
