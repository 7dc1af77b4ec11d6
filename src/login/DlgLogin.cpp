#include "login/DlgLogin.h"

#include "core/JoinConfHander.h"
#include "core/LoginParam.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "login/FrontDialogKit.h"
#include "platform/Colorref.h"
#include "ui/EditXP.h"
#include "ui/TransparentStatic.h"

CDlgLogin::CDlgLogin(QWidget *parent) : CDlgCommon(kTemplateId, parent)
{
    m_nKeySwallow = 0;
}

void CDlgLogin::OnInitDialog()
{
    using namespace FrontDialogKit;
    setWindowTitle(GetLangString(1));
    setFixedSize(Scaled(400), Scaled(300));
    AddCaption(this, GetLangString(1));
    AddCloseBox(this, [this] {
        if (m_pHandler)
            m_pHandler->Shutdown();
        EndDialog(IDCANCEL);
    });
    m_pServer = AddLabelledEdit(this, QStringLiteral("Server"), 60, IdServer);
    m_pServer->setText(QString::fromLatin1(kDefaultServer));
    m_pUserName = AddLabelledEdit(this, QStringLiteral("User name"), 100, IdUserName);
    m_pUserName->setMaxLength(kLoginUserNameMax);
    m_pPassword = AddLabelledEdit(this, QStringLiteral("Password"), 140, IdPassword);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setMaxLength(kLoginPasswordMax);
    m_pStatus = AddText(this, QString(), QRect(Scaled(30), Scaled(178), Scaled(320), Scaled(24)));
    m_pStatus->SetTextColor(RGB(208, 64, 64));
    AddButton(this, IdLogin, QStringLiteral("Log in"), true,
              QRect(Scaled(120), Scaled(220), Scaled(160), Scaled(34)), [this] { OnLogin(); });
    connect(m_pPassword, &QLineEdit::returnPressed, this, [this] { OnLogin(); });
    m_pUserName->setFocus();
}

void CDlgLogin::SetStatus(const QString &text)
{
    m_pStatus->SetWindowText(text);
    m_pStatus->update();
}

bool CDlgLogin::OnLogin()
{
    if (!m_pHandler)
        return false;
    const QString server = m_pServer->text().trimmed();
    const QString name = m_pUserName->text().trimmed();
    if (server.isEmpty() || name.isEmpty()) {
        SetStatus(QStringLiteral("Enter a server and a user name."));
        return false;
    }
    ST_LOGIN_PARAM param;
    param.SetServer(server.left(kLoginServerMax));
    param.SetUserName(name);
    param.SetPassword(m_pPassword->text());
    m_pHandler->SetJoinParams(0, param, QString());
    SetStatus(QString());
    setEnabled(false);
    const int connected = m_pHandler->ConnectDs(server, 8875);
    setEnabled(true);
    if (!connected) {
        const QString error = m_pHandler->LastConnectError();
        SetStatus(error.isEmpty() ? QStringLiteral("The server does not answer.") : error);
        QV_LOG_WARN("data server %s does not answer", qUtf8Printable(server));
        return false;
    }
    return m_pHandler->ShowConfListDlg();
}
