#pragma once

#include "ui/DlgCommon.h"

class CEditXP;
class CJoinConfHander;
class CTransparentStatic;

// The log-in window. This least form takes a server, a user name and a password, connects
// the data server through the conference-entry handler and hands over to it; the close box
// ends the program. The log-in window proper (saved settings, server settings, log-in by
// conference number, the connection on a worker thread) replaces it.
class CDlgLogin : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 135;
    enum ControlId { IdServer = 1001, IdUserName = 1002, IdPassword = 1003, IdLogin = 1004 };

    // The loopback service's address: the server used when none is named.
    static constexpr const char *kDefaultServer = "127.0.0.1";

    explicit CDlgLogin(QWidget *parent = nullptr);

    void SetUserData(CJoinConfHander *handler) { m_pHandler = handler; }

    CEditXP *ServerEdit() const { return m_pServer; }
    CEditXP *UserNameEdit() const { return m_pUserName; }
    CEditXP *PasswordEdit() const { return m_pPassword; }
    // Logs in with what the edits hold; true when the handler took over.
    bool OnLogin();

protected:
    void OnInitDialog() override;

private:
    void SetStatus(const QString &text);

    CJoinConfHander *m_pHandler = nullptr;
    CEditXP *m_pServer = nullptr;
    CEditXP *m_pUserName = nullptr;
    CEditXP *m_pPassword = nullptr;
    CTransparentStatic *m_pStatus = nullptr;
};
