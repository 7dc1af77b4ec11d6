#pragma once

#include "ui/RoomPanel.h"

class CEditXP;
class QLineEdit;

// The chair-password prompt of the room's apply-for-chair command and of the join: a title, a
// prompt line and a password field. Run modally; on IDOK the text it was given holds the typed
// password, 1 to 32 characters. An empty or longer one is refused with a message box and the
// prompt stays open, also when Enter ends it.
class CDlgChairPws : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 145;
    static constexpr int kPasswordMax = 32;
    static constexpr unsigned kTextEmpty = 3433;
    static constexpr unsigned kTextTooLong = 7927;

    CDlgChairPws(int titleTextId, int promptTextId, QString *password, QWidget *parent);
    QLineEdit *PasswordEdit() const { return m_pEdit; }
    void OnOK();
    void accept() override { OnOK(); }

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
