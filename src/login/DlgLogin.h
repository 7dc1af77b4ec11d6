#pragma once

#include "ui/DlgCommon.h"

#include <QImage>

#include <memory>

class CDlgLoginInput;
class CDlgNetSet;
class CEditXP;
class IJoinConfEntry;
class CQvPngButton;
class CTransparentStatic;
class ISecretStore;
class BCMenu;
class QSystemTrayIcon;

// The first window: the log-in form, the buttons that switch it between log-in by account and
// joining by number, server settings, minimise and close, the support hot line and a tray
// icon. The conference-entry handler runs it modally; closing it ends the program.
class CDlgLogin : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 129;
    static constexpr UINT_PTR TimerEnter = 100;
    // While the window shows, 3281 watches the controller's repeated-log-in mark; once it is
    // set, 3277 tells the user (once) that the account logged in elsewhere.
    static constexpr UINT_PTR TimerCheckRepeatLogin = 3281;
    static constexpr UINT_PTR TimerRepeatLoginNotice = 3277;
    // A showing asks the secret store and the tray once its first frame is drawn, or when the
    // frame has not come within a quarter of a second.
    static constexpr UINT_PTR TimerAfterDrawn = 101;
    static constexpr unsigned kTrayId = 2018;
    enum ControlId {
        IdJoinMode = 1004,
        IdSettings = 1005,
        IdAccountMode = 1012,
        IdHotLine = 1226,
        IdClose = 1029,
        IdMinimize = 1039,
        IdTrayOpen = 32871,
        IdTrayExit = 32872,
    };

    explicit CDlgLogin(QWidget *parent = nullptr);
    ~CDlgLogin() override;

    // Has the skin pictures of the window's first paint decoded on a thread while the program
    // still starts (the background alone takes a few milliseconds).
    static void DecodeImagesAhead();

    void SetUserData(IJoinConfEntry *handler);
    // Called by the form whenever it lays itself out.
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    // Where saved passwords go; by default the desktop's secret store. Before the first show.
    void SetSecretStore(std::unique_ptr<ISecretStore> store);

    // The account log-in of the form, as its button does it; true when an attempt started.
    bool OnLogin();
    void OnJoinModeButton();
    void OnAccountModeButton();
    void OnSettings();
    // Asks for confirmation, then ends the program.
    void OnExit();
    // The tray icon's menu (made on first use).
    BCMenu *GetTrayMenu();
    // Ends the program cleanly (the start-up window's loop ends); the close button and the
    // tray menu's exit also end this user's other copies of the program.
    void ExitProgram(bool endOtherCopies = false);

    CDlgLoginInput *Form() const { return m_pForm; }
    // The server settings window, made when first asked for.
    CDlgNetSet *NetSet();
    CEditXP *UserNameEdit() const;
    CEditXP *PasswordEdit() const;
    CQvPngButton *JoinModeButton() const { return m_pJoinMode; }
    CQvPngButton *CloseButton() const { return m_pClose; }
    CQvPngButton *AccountModeButton() const { return m_pAccountMode; }
    CTransparentStatic *HotLineLabel() const { return m_pHotLine; }
    // The background: the own bg.png or the skin image; null when neither exists.
    const QImage *BackgroundImage() const { return m_pBackground; }

protected:
    void OnInitDialog() override;
    void changeEvent(QEvent *event) override;
    void OnTimer(UINT_PTR id) override;
    void PaintBackground(QPainter &painter) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override {}

private:
    // Fetches its language texts again (at the start and on every change of the language).
    void UpdateTexts();
    void LayoutControls();
    void AddTrayIcon();
    void RemoveTrayIcon();
    // What a showing of the window does once its first frame is drawn.
    void AfterDrawn();

    IJoinConfEntry *m_pHandler = nullptr;
    int m_nMode = 0;
    std::unique_ptr<ISecretStore> m_store;
    std::unique_ptr<CDlgNetSet> m_netSet;
    CDlgLoginInput *m_pForm = nullptr;
    CQvPngButton *m_pJoinMode;
    CQvPngButton *m_pAccountMode;
    CQvPngButton *m_pSettings;
    CQvPngButton *m_pMinimize;
    CQvPngButton *m_pClose;
    CTransparentStatic *m_pHotLine;
    // Before the tray icon, which shows it, so that the icon goes first.
    std::unique_ptr<BCMenu> m_pTrayMenu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QImage m_ownBackground;
    const QImage *m_pBackground = nullptr;
    bool m_bExiting = false;
    // Whether the log has said that this showing of the window was drawn.
    bool m_bDrawnLogged = false;
};
