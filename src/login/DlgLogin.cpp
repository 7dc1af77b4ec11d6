#include "login/DlgLogin.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "login/DlgLoginInput.h"
#include "login/DlgNetSet.h"
#include "login/IJoinConfEntry.h"
#include "login/ILoginController.h"
#include "foundation/SameProgramProcesses.h"
#include "login/KeychainSecretStore.h"
#include "login/LoginTexts.h"
#include "foundation/OwnLogo.h"
#include "ui/TrayMenu.h"
#include "platform/CenterWindow.h"
#include "platform/Colorref.h"
#include "ui/BCMenu.h"
#include "ui/DlgPopMsg.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSystemTrayIcon>

#include <vector>

namespace {

constexpr TrayMenu::Texts kTrayTexts{kTextTrayOpen, kTextExitCaption};

constexpr unsigned kBackgroundImage = 576;
// The title band's buttons: normal and hover pictures.
constexpr unsigned kModeImages[] = {580, 578};
constexpr unsigned kSettingsImages[] = {952, 954};
constexpr unsigned kMinimizeImages[] = {948, 950};
constexpr unsigned kCloseImages[] = {944, 946};
constexpr int kWidth = 680;
constexpr int kHeight = 500;
// How long a showing waits for its first frame before it asks the secret store and the tray.
constexpr int kAfterDrawnLatestMs = 250;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The service name under which saved passwords are kept in the secret store.
constexpr const char *kSecretService = "QVClient";

QRect ScaledRect(int x, int y, int w, int h)
{
    return QRect(Scaled(x), Scaled(y), Scaled(w), Scaled(h));
}

CQvPngButton *MakeButton(QWidget *parent, int id, unsigned normal, unsigned hover)
{
    auto *button = new CQvPngButton(parent, id);
    button->LoadImages(normal, hover, hover);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

CDlgLogin::CDlgLogin(QWidget *parent)
    : CDlgCommon(kTemplateId, parent)
    , m_pJoinMode(MakeButton(this, IdJoinMode, kModeImages[0], kModeImages[1]))
    , m_pAccountMode(MakeButton(this, IdAccountMode, kModeImages[0], kModeImages[1]))
    , m_pSettings(MakeButton(this, IdSettings, kSettingsImages[0], kSettingsImages[1]))
    , m_pMinimize(MakeButton(this, IdMinimize, kMinimizeImages[0], kMinimizeImages[1]))
    , m_pClose(MakeButton(this, IdClose, kCloseImages[0], kCloseImages[1]))
    , m_pHotLine(new CTransparentStatic(this, IdHotLine))
{
    setObjectName(QStringLiteral("LoginWindow"));
    setWindowFlag(Qt::Window);
    m_nKeySwallow = 0;
    m_pClose->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    // Skins without faces for these two still show what they do.
    if (!m_pSettings->GetImage(0)) {
        m_pSettings->SetWindowText(QStringLiteral("⚙"));
        m_pSettings->SetShowText(true);
    }
    if (!m_pMinimize->GetImage(0)) {
        m_pMinimize->SetWindowText(QStringLiteral("—"));
        m_pMinimize->SetShowText(true);
    }
    for (CQvPngButton *button : {m_pSettings, m_pMinimize})
        button->SetTextColors(kWhite, kWhite, kWhite, kWhite);
    connect(m_pJoinMode, &QAbstractButton::clicked, this, [this] { OnJoinModeButton(); });
    connect(m_pAccountMode, &QAbstractButton::clicked, this, [this] { OnAccountModeButton(); });
    connect(m_pSettings, &QAbstractButton::clicked, this, [this] { OnSettings(); });
    connect(m_pMinimize, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    m_pClose->setObjectName(QStringLiteral("LoginClose"));
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { ExitProgram(true); });
}

CDlgLogin::~CDlgLogin()
{
    RemoveTrayIcon();
    if (m_pForm)
        m_pForm->JoinWorker();
}

void CDlgLogin::SetSecretStore(std::unique_ptr<ISecretStore> store)
{
    m_store = std::move(store);
}

void CDlgLogin::SetUserData(IJoinConfEntry *handler)
{
    m_pHandler = handler;
    if (m_pForm)
        m_pForm->SetHandler(handler);
}

void CDlgLogin::DecodeImagesAhead()
{
    // The background first (the largest, 3 ms), then in the order the window asks for them:
    // its buttons and the form's; last the server settings' (a window of its own, made when
    // first opened). One asked for before the thread comes to it is decoded by the window
    // itself.
    std::vector<unsigned> ids{kBackgroundImage};
    for (const unsigned *pair : {kModeImages, kSettingsImages, kMinimizeImages, kCloseImages})
        ids.insert(ids.end(), pair, pair + 2);
    const std::vector<unsigned> form = CDlgLoginInput::ImagesShownFirst();
    ids.insert(ids.end(), form.begin(), form.end());
    const std::vector<unsigned> netSet = CDlgNetSet::ImagesMadeWith();
    ids.insert(ids.end(), netSet.begin(), netSet.end());
    CConfigManger::Instance().DecodeAhead(std::move(ids));
}

void CDlgLogin::OnInitDialog()
{
    QV_LOG_INFO("making the log-in window");
    setWindowTitle(GetLangString(kTextAppTitle));
    if (!m_store)
        m_store = std::make_unique<CKeychainSecretStore>(QString::fromLatin1(kSecretService));
    m_pForm = new CDlgLoginInput(this, m_store.get());
    m_pForm->SetNetSet([this] { return NetSet(); });
    m_pForm->SetHandler(m_pHandler);

    m_pBackground = COwnLogo::Choose(COwnLogo::Current(), QStringLiteral("bg.png"),
                                     kBackgroundImage, m_ownBackground);
    setFixedSize(Scaled(kWidth), Scaled(kHeight));
    CenterWindow(*this);

    for (CQvPngButton *mode : {m_pJoinMode, m_pAccountMode}) {
        mode->SetTextColors(kWhite, kWhite, kWhite, kWhite);
        mode->SetExpandOnMove(false);
    }
    m_pJoinMode->SetShowText(true);
    m_pAccountMode->SetShowText(true);
    m_pHotLine->SetAlignLeft();
    m_pHotLine->SetTextColor(kWhite);
    UpdateTexts();
    m_pHotLine->setVisible(!g_AppInfo.strHotLine.isEmpty());
    LayoutControls();
    m_pForm->ShowAccountMode();
    QV_LOG_INFO("the log-in window is made");
}

void CDlgLogin::UpdateTexts()
{
    setWindowTitle(GetLangString(kTextAppTitle));
    m_pJoinMode->SetWindowText(GetLangString(kTextModeJoinByNumber));
    m_pAccountMode->SetWindowText(GetLangString(kTextModeAccount));
    m_pHotLine->SetWindowText(
        QStringLiteral("%1：%2").arg(GetLangString(kTextHotLine), g_AppInfo.strHotLine));
    if (m_tray)
        m_tray->setToolTip(GetLangString(kTextLoginTrayTip));
    if (m_pTrayMenu)
        TrayMenu::Fill(*m_pTrayMenu, kTrayTexts);
}

void CDlgLogin::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_pForm) {
        UpdateTexts();
        LayoutControls();
    }
    CDlgCommon::changeEvent(event);
}

void CDlgLogin::LayoutControls()
{
    const bool english = CConfigManger::Instance().GetUiValue() == 1;
    m_pJoinMode->MoveWindow(english ? ScaledRect(422, 406, 120, 21) : ScaledRect(432, 406, 100, 21));
    m_pAccountMode->MoveWindow(english ? ScaledRect(417, 406, 120, 21)
                                       : ScaledRect(437, 406, 80, 21));
    m_pSettings->MoveWindow(ScaledRect(586, 7, 20, 20));
    m_pMinimize->MoveWindow(ScaledRect(623, 7, 20, 20));
    m_pClose->MoveWindow(ScaledRect(653, 7, 20, 20));
    m_pHotLine->setGeometry(ScaledRect(23, 459, 220, 20));
}

void CDlgLogin::SetMode(int mode)
{
    m_nMode = mode;
    m_pJoinMode->setVisible(mode == 0);
    m_pAccountMode->setVisible(mode != 0);
}

void CDlgLogin::PaintBackground(QPainter &painter)
{
    // Drawn means that the display has shown the window: a window shown but never drawn waits
    // for the window manager or the X server.
    if (!m_bDrawnLogged) {
        m_bDrawnLogged = true;
        QV_LOG_INFO("the log-in window is drawn");
        // Once this frame is on the screen.
        if (IsTimerRunning(TimerAfterDrawn))
            SetTimer(TimerAfterDrawn, 0);
    }
    if (m_pBackground)
        painter.drawImage(rect(), *m_pBackground);
    else
        PaintCommonBackground(painter, rect());
}

void CDlgLogin::showEvent(QShowEvent *event)
{
    QV_LOG_INFO("the log-in window shows");
    m_bDrawnLogged = false;
    CDlgCommon::showEvent(event);
    // Every showing starts from the saved settings, as a new form would.
    if (m_pForm)
        m_pForm->Reset();
    // The secret store and the tray are asked once the window is drawn: neither shows in the
    // first frame, and asking them (the store's libraries looked for, the tray's owner asked
    // of the display) took 1 ms before it. A window that is not drawn soon (covered by
    // another) does not wait longer for them.
    SetTimer(TimerAfterDrawn, kAfterDrawnLatestMs);
    // The keyboard starts on the form's log-in button, never on a button of the window.
    if (m_pForm)
        m_pForm->TakeFocus();
    // A new log-in starts here: the marks of a removal from an earlier conference go.
    if (g_pLoginController)
        g_pLoginController->ClearLoginMarks();
    SetTimer(TimerCheckRepeatLogin, 100);
}

void CDlgLogin::AfterDrawn()
{
    if (m_pForm)
        m_pForm->ReadSavedSecrets();
    AddTrayIcon();
}

void CDlgLogin::hideEvent(QHideEvent *event)
{
    KillTimer(TimerAfterDrawn);
    if (m_netSet)
        m_netSet->hide();
    KillTimer(TimerCheckRepeatLogin);
    KillTimer(TimerRepeatLoginNotice);
    RemoveTrayIcon();
    CDlgCommon::hideEvent(event);
}

CEditXP *CDlgLogin::UserNameEdit() const
{
    return m_pForm ? m_pForm->UserNameEdit() : nullptr;
}

CEditXP *CDlgLogin::PasswordEdit() const
{
    return m_pForm ? m_pForm->PasswordEdit() : nullptr;
}

bool CDlgLogin::OnLogin()
{
    InitDialog();
    return m_pForm->OnLogin();
}

void CDlgLogin::OnJoinModeButton()
{
    if (g_pLoginController)
        g_pLoginController->SetRepeatLogin(0);
    m_pForm->ShowJoinMode();
}

void CDlgLogin::OnAccountModeButton()
{
    if (g_pLoginController)
        g_pLoginController->SetRepeatLogin(0);
    m_pForm->ShowAccountMode();
}

CDlgNetSet *CDlgLogin::NetSet()
{
    if (!m_netSet) {
        // A window of the log-in window's own: it stays in front of it and takes the clicks
        // while the log-in window runs modally. Made when first needed (the settings button, a
        // log-in asking for the servers), not with the log-in window: most starts never show it.
        m_netSet = std::make_unique<CDlgNetSet>(this);
        m_netSet->InitDialog();
        m_netSet->hide();
    }
    return m_netSet.get();
}

void CDlgLogin::OnSettings()
{
    NetSet()->ShowCentered();
}

void CDlgLogin::OnExit()
{
    CDlgPopMsg box(GetLangString(kTextExitCaption), GetLangString(kTextExitQuestion), 0, 1,
                   this, true);
    if (box.DoModal() != IDOK)
        return;
    QV_LOG_DEBUG("CDlgLogin::OnExit退出进程");
    ExitProgram(true);
}

void CDlgLogin::ExitProgram(bool endOtherCopies)
{
    if (m_bExiting)
        return;
    m_bExiting = true;
    RemoveTrayIcon();
    if (endOtherCopies)
        SameProgramProcesses::EndOthers();
    // The connection attempt ends before the handler lets go of the data server.
    if (m_pForm)
        m_pForm->JoinWorker();
    if (m_netSet)
        m_netSet->hide();
    if (m_pHandler)
        m_pHandler->Shutdown();
    EndDialog(IDCANCEL);
    m_bExiting = false;
}

void CDlgLogin::AddTrayIcon()
{
    if (m_tray || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = std::make_unique<QSystemTrayIcon>(windowIcon());
    m_tray->setToolTip(GetLangString(kTextLoginTrayTip));
    m_tray->setContextMenu(GetTrayMenu());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger
                    || reason == QSystemTrayIcon::DoubleClick) {
                    showNormal();
                    raise();
                    activateWindow();
                }
            });
    m_tray->show();
}

BCMenu *CDlgLogin::GetTrayMenu()
{
    if (!m_pTrayMenu) {
        m_pTrayMenu = TrayMenu::Create(this, kTrayTexts, [this](UINT id) {
            if (id == TrayMenu::IdExit)
                OnExit();
            else if (id == TrayMenu::IdOpen && isMinimized())
                showNormal();
        });
    }
    return m_pTrayMenu.get();
}

void CDlgLogin::RemoveTrayIcon()
{
    m_tray.reset();
}

void CDlgLogin::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TimerEnter:
        KillTimer(TimerEnter);
        if (m_nMode != 0)
            m_pForm->OnJoinByNumber();
        else
            m_pForm->OnLogin();
        break;
    case TimerCheckRepeatLogin:
        if (g_pLoginController && g_pLoginController->GetRepeatLogin()) {
            KillTimer(TimerCheckRepeatLogin);
            SetTimer(TimerRepeatLoginNotice, 100);
        }
        break;
    case TimerAfterDrawn:
        KillTimer(TimerAfterDrawn);
        AfterDrawn();
        break;
    case TimerRepeatLoginNotice:
        KillTimer(TimerRepeatLoginNotice);
        if (g_pLoginController)
            g_pLoginController->SetRepeatLogin(0);
        if (m_pForm)
            m_pForm->ShowMessage(GetLangString(kTextRepeatLogin), 10);
        break;
    default:
        break;
    }
}

void CDlgLogin::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SetTimer(TimerEnter, 100);
        event->accept();
        return;
    default:
        CDlgCommon::keyPressEvent(event);
    }
}

void CDlgLogin::closeEvent(QCloseEvent *event)
{
    // Closing the window ends the program, cleanly.
    event->ignore();
    ExitProgram();
}
