#pragma once

#include "login/LoginFormCheck.h"
#include "login/LoginSettings.h"
#include "login/LoginWorker.h"
#include "platform/WndCore.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CDlgLogin;
class CDlgNetSet;
class CEditXP;
class IJoinConfEntry;
class CQvPngButton;
class CStaticImage;
class CTransparentStatic;
class ISecretStore;
class QCheckBox;

// The form of the log-in window: log in with an account, or join a conference by its number.
// It checks the fields, hands the log-in values to the conference-entry handler, connects to
// the data server on a worker thread and, when that succeeds, saves its settings and lets the
// handler show the conference list; else it tells the user and offers the server settings.
class CDlgLoginInput : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 212;
    static constexpr UINT WM_LOGIN_RESULT = WM_USER + 1;
    static constexpr UINT_PTR TimerEnter = 100;
    enum ControlId {
        IdUserName = 1000,
        IdPassword = 1001,
        IdRememberLabel = 1002,
        IdLogin = 1003,
        IdUserIcon = 1007,
        IdPasswordIcon = 1008,
        IdConfNumber = 1009,
        IdNickName = 1010,
        IdJoin = 1011,
        IdNickIcon = 1013,
        IdNumberIcon = 1014,
        IdConfPassword = 1016,
        IdLogo = 1241,
        IdRemember = 1242,
        IdAutoLogin = 1385,
        IdNoSecretStore = 1386,
    };

    // Shows a message box (text, kind, parent); returns the box's result.
    using MessageBox = std::function<int(const QString &text, unsigned kind, QWidget *parent)>;

    // The skin pictures that the form shows when it first appears: the fields' icons, the
    // panel of the account mode and the logo of the current language.
    static std::vector<unsigned> ImagesShownFirst();

    CDlgLoginInput(CDlgLogin *owner, ISecretStore *store);
    ~CDlgLoginInput() override;

    void SetHandler(IJoinConfEntry *handler) { m_pHandler = handler; }
    // The server settings window, asked for when the form first needs it (the log-in window
    // makes it then: most starts never open it).
    using NetSetSource = std::function<CDlgNetSet *()>;
    void SetNetSet(NetSetSource source) { m_netSet = std::move(source); }
    void SetMessageBox(MessageBox box) { m_showMessage = std::move(box); }
    // A message box of the form (the form is its parent); returns the box's result.
    int ShowMessage(const QString &text, unsigned kind) { return m_showMessage(text, kind, this); }
    // The logo shown: the own logo file or the skin image; null when neither exists.
    const QImage *LogoImage() const;

    // Loads the saved settings into the fields and makes the form ready for a new attempt.
    // The remembered passwords are not among them: they come from the secret store, asked
    // by ReadSavedSecrets.
    void Reset();
    // Asks the secret store for the passwords remembered with the settings of the last Reset
    // and fills them in when it answers.
    void ReadSavedSecrets();
    void ShowAccountMode();
    void ShowJoinMode();
    int GetMode() const { return m_nMode; }

    bool OnLogin();
    bool OnJoinByNumber();
    void OnAutoLoginCheck();
    // Waits for a connection attempt that still runs.
    void JoinWorker() { m_worker.Join(); }
    bool IsBusy() const { return m_worker.IsBusy(); }

    CEditXP *UserNameEdit() const { return m_pUserName; }
    CEditXP *PasswordEdit() const { return m_pPassword; }
    CEditXP *NickNameEdit() const { return m_pNickName; }
    CEditXP *ConfNumberEdit() const { return m_pConfNumber; }
    CEditXP *ConfPasswordEdit() const { return m_pConfPassword; }
    QCheckBox *RememberCheck() const { return m_pRemember; }
    CTransparentStatic *NoSecretStoreLine() const { return m_pNoSecretStore; }
    CQvPngButton *LoginButton() const { return m_pLogin; }
    CQvPngButton *JoinButton() const { return m_pJoin; }
    // The keyboard's focus goes to the mode's log-in button, as each showing of the form does.
    void TakeFocus();

protected:
    void OnTimer(UINT_PTR id) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateTexts();
    LRESULT OnLoginResult(WPARAM wParam, LPARAM lParam);
    LoginFields ReadFields() const;
    QString ServerList() const;
    bool Refused(const LoginCheck &check);
    void StartAttempt(const LoginRequest &request, const QString &serverList);
    void LockControls(bool lock);
    void Layout();
    // Fills the remembered passwords once the secret store has answered.
    void ReadSecrets(bool reserve);
    void SaveSettings();
    // The server settings window, made when first asked for (null: none given).
    CDlgNetSet *NetSet() const { return m_netSet ? m_netSet() : nullptr; }

    CDlgLogin *m_pOwner;
    IJoinConfEntry *m_pHandler = nullptr;
    NetSetSource m_netSet;
    CLoginSettings m_settings;
    CLoginWorker m_worker;
    MessageBox m_showMessage;
    int m_nMode = ModeAccount;
    // Counts the resets: a store answer for an earlier one is dropped.
    int m_nResets = 0;
    // Whether the settings of the last reset keep the passwords.
    bool m_bReservePassword = false;

    CEditXP *m_pUserName;
    CEditXP *m_pPassword;
    CEditXP *m_pNickName;
    CEditXP *m_pConfNumber;
    CEditXP *m_pConfPassword;
    CStaticImage *m_pUserIcon;
    CStaticImage *m_pPasswordIcon;
    CStaticImage *m_pNickIcon;
    CStaticImage *m_pNumberIcon;
    CStaticImage *m_pLogo;
    QCheckBox *m_pRemember;
    CTransparentStatic *m_pRememberLabel;
    // Shown when this desktop has no secret store to remember passwords in.
    CTransparentStatic *m_pNoSecretStore;
    QImage m_ownLogo;
    QCheckBox *m_pAutoLogin;
    CQvPngButton *m_pLogin;
    CQvPngButton *m_pJoin;
};
