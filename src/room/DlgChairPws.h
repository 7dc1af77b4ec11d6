#pragma once

#include "ui/RoomPanel.h"

class CEditXP;
class QLineEdit;

// The chair-password prompt: a title, a prompt line and a password field. Run modally; on
// IDOK the text it was given holds the typed password.
class CDlgChairPws : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 145;

    CDlgChairPws(int titleTextId, int promptTextId, QString *password, QWidget *parent);
    QLineEdit *PasswordEdit() const { return m_pEdit; }
    void OnOK();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString *m_pPassword;
    int m_nPromptId;
    QLineEdit *m_pEdit;
    class CTransparentStatic *m_pPrompt;
    class CQvPngButton *m_pOk;
    class CQvPngButton *m_pCancel;
};
