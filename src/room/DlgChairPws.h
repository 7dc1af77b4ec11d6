#pragma once

#include "ui/RoomPanel.h"

class CEditXP;
class CQvPngButton;
class CTransparentStatic;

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
    enum ControlId { IdPrompt = 1060, IdEdit = 1059, IdOk = 1062, IdCancel = 1063, IdClose = 1029 };

    CDlgChairPws(int titleTextId, int promptTextId, QString *password, QWidget *parent);
    CEditXP *PasswordEdit() const { return m_pEdit; }
    CQvPngButton *OkButton() const { return m_pOk; }
    CQvPngButton *CancelButton() const { return m_pCancel; }
    CTransparentStatic *PromptLabel() const { return m_pPrompt; }
    void OnOK();
    void accept() override { OnOK(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static int PromptWidth();

    QString *m_pPassword;
    int m_nExtra = 0; // pixels the prompt needs beyond its place
    int m_nPromptId;
    CEditXP *m_pEdit;
    CTransparentStatic *m_pPrompt;
    CQvPngButton *m_pOk;
    CQvPngButton *m_pCancel;
    CQvPngButton *m_pClose;
};
