#pragma once

#include "ui/PopButtonRows.h"

#include <QPointer>

// The participant list's find box: three preset searches (presenters, administrators, those
// with the floor). A press sends WM_FIND_CASE (1, 2 or 3) to the owner; the box stays open
// until it loses activation.
class CDlgFindCase : public CPopButtonRows
{
public:
    static constexpr UINT kTemplateId = 190;
    static constexpr UINT WM_FIND_CASE = WM_USER + 1002;
    static constexpr UINT kBackgroundImage = 852;
    enum : int { IdPresenter = 1251, IdAdministrator = 1252, IdSpeakingRight = 1296 };

    explicit CDlgFindCase(QWidget *parent);

    // The window that receives the choice; nothing is sent before it is set.
    void SetOwnerWindow(QWidget *owner) { m_pOwnerWindow = owner; }
    void UpdateTexts();

protected:
    BOOL OnInitDialog() override;
    void OnRowClicked(int ctrlId) override;

private:
    QPointer<QWidget> m_pOwnerWindow;
};
