/*
 * Runs the log-in form: two sets of fields on one panel, one for an account log-in and one for
 * joining a conference by number, of which the current mode shows one. Reset fills the fields from
 * the saved settings, and the secrets follow later through a callback. A log-in passes from the
 * button or Enter through a check of the fields to StartAttempt, which locks the controls and
 * connects on a worker thread. The worker's end comes back as WM_LOGIN_RESULT; OnLoginResult then
 * either saves the settings and opens the conference list, or unlocks the form and offers the
 * server settings.
 */
#include "login/DlgLoginInput.h"

#include "conference/LoginParam.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "login/DlgLogin.h"
#include "login/DlgNetSet.h"
#include "login/IJoinConfEntry.h"
#include "login/ILoginController.h"
#include "login/LoginTexts.h"
#include "foundation/OwnLogo.h"
#include "platform/Colorref.h"
#include "ui/DlgPopMsg.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/StaticImage.h"
#include "ui/TransparentStatic.h"

#include <QCheckBox>
#include <algorithm>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr unsigned kAccountPanelImage = 594;
constexpr unsigned kJoinPanelImage = 914;
// The logo by language: simplified Chinese, English, traditional Chinese.
constexpr unsigned kLogoImages[] = {600, 1006, 1008};
// The fields' icons.
constexpr unsigned kUserIconImage = 608;
constexpr unsigned kPasswordIconImage = 604;
constexpr unsigned kNumberIconImage = 588;

// Clamped because the result indexes kLogoImages, which has three entries: a setting of 7 gives 2,
// and -1 gives 0.
int LanguageIndex()
{
    return std::clamp(CConfigManger::Instance().GetUiValue(), 0, 2);
}

// Design pixels, scaled when the form is placed. paintEvent uses them unscaled as the size of the
// piece it cuts from the panel picture.
constexpr int kWidth = 302;
constexpr int kHeight = 290;
constexpr COLORREF kWhite = RGB(255, 255, 255);

QRect ScaledRect(int x, int y, int w, int h)
{
    return QRect(Scaled(x), Scaled(y), Scaled(w), Scaled(h));
}

CEditXP *MakeEdit(QWidget *parent, int id, int limit)
{
    auto *edit = new CEditXP(parent, id);
    edit->setMaxLength(limit);
    edit->SetBorderColor(kWhite);
    return edit;
}

// The default for m_showMessage. It blocks until the box is closed and hands back the dialog's
// result, which OnLoginResult compares with IDOK.
int ShowPopMsg(const QString &text, unsigned kind, QWidget *parent)
{
    CDlgPopMsg box(GetLangString(kTextAppTitle), text, 0, kind, parent, true);
    return box.DoModal();
}

} // namespace

// Needs no form, so it can be called before one is made. The account panel is listed and the join
// panel is not, because the log-in window opens in account mode. The logo is the one for the
// language set at the time of the call.
std::vector<unsigned> CDlgLoginInput::ImagesShownFirst()
{
    return {kUserIconImage, kPasswordIconImage, kNumberIconImage, kAccountPanelImage,
            kLogoImages[LanguageIndex()]};
}

// The store stays the property of the log-in window; the form gets a plain pointer and hands it to
// its settings.
CDlgLoginInput::CDlgLoginInput(CDlgLogin *owner, ISecretStore *store)
    : CWndT<QWidget>(owner)
    , m_pOwner(owner)
    , m_settings(CConfigManger::Instance().GetClientIniPath(), store)
    , m_showMessage(ShowPopMsg)
    , m_pUserName(MakeEdit(this, IdUserName, 31))
    , m_pPassword(MakeEdit(this, IdPassword, 18))
    , m_pNickName(MakeEdit(this, IdNickName, 31))
    , m_pConfNumber(MakeEdit(this, IdConfNumber, 12))
    , m_pConfPassword(MakeEdit(this, IdConfPassword, 18))
    , m_pUserIcon(new CStaticImage(this, IdUserIcon))
    , m_pPasswordIcon(new CStaticImage(this, IdPasswordIcon))
    , m_pNickIcon(new CStaticImage(this, IdNickIcon))
    , m_pNumberIcon(new CStaticImage(this, IdNumberIcon))
    , m_pLogo(new CStaticImage(this, IdLogo))
    , m_pRemember(new QCheckBox(this))
    , m_pRememberLabel(new CTransparentStatic(this, IdRememberLabel))
    , m_pNoSecretStore(new CTransparentStatic(this, IdNoSecretStore))
    , m_pAutoLogin(new QCheckBox(this))
    , m_pLogin(new CQvPngButton(this, IdLogin))
    , m_pJoin(new CQvPngButton(this, IdJoin))
{
    setObjectName(QStringLiteral("CDlgLoginInput"));
    m_pUserName->setObjectName(QStringLiteral("UserName"));
    m_pPassword->setObjectName(QStringLiteral("Password"));
    m_pNickName->setObjectName(QStringLiteral("NickName"));
    m_pConfNumber->setObjectName(QStringLiteral("ConfNumber"));
    m_pConfPassword->setObjectName(QStringLiteral("ConfPassword"));
    m_pRemember->setObjectName(QStringLiteral("RememberPassword"));
    m_pLogin->setObjectName(QStringLiteral("Login"));
    m_pJoin->setObjectName(QStringLiteral("JoinByNumber"));
    m_pLogo->setObjectName(QStringLiteral("Logo"));
    // The worker reports by this message to the form's window handle, so the result is handled in
    // the window's message loop and may touch the controls. It has to be registered before the
    // first attempt can end.
    OnMessage(WM_LOGIN_RESULT, &CDlgLoginInput::OnLoginResult);
    // In the 680 by 500 log-in window the form reaches x 633 and y 387 (331 + 302, 97 + 290),
    // which keeps it above the window's mode buttons at y 406.
    setGeometry(ScaledRect(331, 97, kWidth, kHeight));

    CConfigManger &config = CConfigManger::Instance();
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pConfPassword->setEchoMode(QLineEdit::Password);

    m_pUserIcon->SetImage(config.LoadPNG(kUserIconImage));
    m_pNickIcon->SetImage(config.LoadPNG(kUserIconImage));
    m_pPasswordIcon->SetImage(config.LoadPNG(kPasswordIconImage));
    m_pNumberIcon->SetImage(config.LoadPNG(kNumberIconImage));

    // The box is worked with the mouse; clicking it leaves the keyboard where it was.
    m_pRemember->setFocusPolicy(Qt::NoFocus);
    m_pRememberLabel->SetAlignLeft();
    m_pRememberLabel->SetTextColor(RGB(102, 102, 102));
    m_pNoSecretStore->SetAlignLeft();
    m_pNoSecretStore->SetTextColor(RGB(153, 153, 153));
    m_pNoSecretStore->setObjectName(QStringLiteral("NoSecretStoreLine"));
    m_pNoSecretStore->hide();
    m_pAutoLogin->hide();
    connect(m_pAutoLogin, &QAbstractButton::clicked, this, [this] { OnAutoLoginCheck(); });

    for (CQvPngButton *button : {m_pLogin, m_pJoin}) {
        button->SetTextColors(kWhite, kWhite, kWhite, RGB(220, 220, 220));
        button->m_clrBackground = RGB(51, 133, 237);
        button->SetExpandOnMove(false);
        button->SetStateFont(g_fontLarge);
    }
    m_pLogin->SetShowText(true);
    m_pJoin->SetShowText(true);
    UpdateTexts();
    connect(m_pLogin, &QAbstractButton::clicked, this, [this] { OnLogin(); });
    connect(m_pJoin, &QAbstractButton::clicked, this, [this] { OnJoinByNumber(); });
    // Enter, Esc and Space are the form's wherever its focus is: a Space on a button neither
    // clicks it nor reaches the log-in window's buttons.
    installEventFilter(this);
    // Has to come after the last child is made: findChildren returns those that exist now, and a
    // control added later would miss this key handling.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // Also reports the mode to the log-in window, whose mode buttons must exist by then.
    Layout();
}

void CDlgLoginInput::TakeFocus()
{
    CQvPngButton *button = m_nMode != ModeAccount ? m_pJoin : m_pLogin;
    button->setFocus(Qt::OtherFocusReason);
}

void CDlgLoginInput::showEvent(QShowEvent *event)
{
    CWndT<QWidget>::showEvent(event);
    TakeFocus();
}

// The texts and the logo of the current language.
void CDlgLoginInput::UpdateTexts()
{
    m_pUserName->SetCueText(GetLangString(kTextCueUserName));
    m_pPassword->SetCueText(GetLangString(kTextCuePassword));
    m_pNickName->SetCueText(GetLangString(kTextCueNickName));
    m_pConfNumber->SetCueText(GetLangString(kTextCueConfNumber));
    m_pConfPassword->SetCueText(GetLangString(kTextCuePassword));
    const int language = LanguageIndex();
    const QImage *logo = COwnLogo::Choose(COwnLogo::Current(), COwnLogo::LoginLogoName(language),
                                          kLogoImages[language], m_ownLogo);
    m_pLogo->SetImage(logo);
    // The logo keeps its own size in design pixels up to 109 by 28: a picture of 80 by 20 stays
    // so, while one of 200 by 40 is held to 109 by 28. Without a picture the full area is
    // reserved.
    const int logoWidth = logo ? std::min(109, logo->width()) : 109;
    const int logoHeight = logo ? std::min(28, logo->height()) : 28;
    m_pLogo->setGeometry(ScaledRect(13, 13, logoWidth, logoHeight));
    m_pRememberLabel->SetWindowText(GetLangString(kTextRememberPassword));
    m_pNoSecretStore->SetWindowText(GetLangString(kTextNoSecretStore));
    // The language can change while an attempt runs. A disabled button means that LockControls
    // holds it, so it keeps the caption for a running attempt.
    m_pLogin->SetWindowText(GetLangString(m_pLogin->isEnabled() ? kTextLogin : kTextLoggingIn));
    m_pJoin->SetWindowText(GetLangString(m_pJoin->isEnabled() ? kTextJoin : kTextJoining));
}

void CDlgLoginInput::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        UpdateTexts();
    QWidget::changeEvent(event);
}

CDlgLoginInput::~CDlgLoginInput()
{
    // The worker never outlives the form.
    m_worker.Join();
}

// Brings the form back to the saved state at each showing of the log-in window. The secrets are
// not asked for here; the window calls ReadSavedSecrets later, once it has been drawn.
void CDlgLoginInput::Reset()
{
    // The attempt has to be over before its fields are refilled and its lock is taken off.
    m_worker.Join();
    const SavedLoginValues values = m_settings.Load();
    m_pRemember->setChecked(values.reservePassword);
    m_pAutoLogin->setChecked(values.autoLogin);
    m_pUserName->setText(values.userName);
    m_pPassword->setText(values.password);
    m_pNickName->setText(values.nickName);
    m_pConfPassword->setText(values.confPassword);
    m_pConfNumber->setText(values.confNumber);
    LockControls(false);
    Layout();
    // An answer the store still owes for an earlier showing is not filled in.
    ++m_nResets;
    // Kept apart from the check box, which the user may change before ReadSavedSecrets asks for
    // the secrets with this value.
    m_bReservePassword = values.reservePassword;
}

// Relies on Reset having run first, since that loads the choice passed on here.
void CDlgLoginInput::ReadSavedSecrets()
{
    ReadSecrets(m_bReservePassword);
}

// Asks for the saved passwords and fills them in when the answer comes. Each request takes a new
// number from m_nResets, and an answer with an older number is dropped: if this request is number
// 5 and the window is shown again, Reset makes the number 6 and the answer to 5 has no effect. The
// callback changes widgets, so it has to run on the GUI thread.
void CDlgLoginInput::ReadSecrets(bool reserve)
{
    const int reset = ++m_nResets;
    // Turns null when the form is destroyed, so a late answer can tell that there is nothing left
    // to fill. That is why it is tested before m_nResets is read through it.
    const QPointer<CDlgLoginInput> self(this);
    m_settings.ReadSecrets(reserve, [self, reset](const QString &password,
                                                  const QString &confPassword) {
        if (!self || reset != self->m_nResets)
            return;
        // What the user typed meanwhile stays.
        if (self->m_pPassword->text().isEmpty())
            self->m_pPassword->setText(password);
        if (self->m_pConfPassword->text().isEmpty())
            self->m_pConfPassword->setText(confPassword);
        // Layout asks CanRememberPasswords again, so the line about the missing secret store
        // matches what is known after the answer.
        self->Layout();
    });
}

void CDlgLoginInput::ShowAccountMode()
{
    m_nMode = ModeAccount;
    // Has to be asked before Layout, which hides the other mode's button; Qt takes the focus away
    // from a widget that is hidden.
    const bool onButton = focusWidget() == m_pLogin || focusWidget() == m_pJoin;
    Layout();
    // The keyboard that was on the other mode's button moves to this one's.
    if (onButton)
        TakeFocus();
}

// The counterpart of ShowAccountMode. Switching changes what is visible but clears no field, so
// text typed in one mode is still there on the way back.
void CDlgLoginInput::ShowJoinMode()
{
    m_nMode = ModeJoinByNumber;
    const bool onButton = focusWidget() == m_pLogin || focusWidget() == m_pJoin;
    Layout();
    // The keyboard that was on the other mode's button moves to this one's.
    if (onButton)
        TakeFocus();
}

// Places the controls of both modes, then shows one set and hides the other, so it can be called
// again at any time. The sets overlap on purpose: the user name and the nickname share one place,
// and so do the two buttons.
void CDlgLoginInput::Layout()
{
    const bool account = m_nMode == ModeAccount;
    m_pUserIcon->setGeometry(ScaledRect(27, 85, 14, 15));
    m_pUserName->setGeometry(ScaledRect(62, 82, 220, 24));
    // The one icon that serves both modes. It sits 3 pixels below the top of the password field it
    // belongs to: 141 beside the field at 138, 182 beside the one at 179.
    m_pPasswordIcon->setGeometry(account ? ScaledRect(27, 141, 15, 16)
                                         : ScaledRect(27, 182, 14, 15));
    m_pPassword->setGeometry(ScaledRect(62, 138, 220, 24));
    m_pRemember->setGeometry(ScaledRect(13, 188, 18, 18));
    m_pRememberLabel->setGeometry(ScaledRect(35, 187, 138, 17));
    m_pNoSecretStore->setGeometry(ScaledRect(13, 206, 273, 17));
    m_pLogin->MoveWindow(ScaledRect(13, 225, 273, 45));
    m_pNickIcon->setGeometry(ScaledRect(27, 85, 14, 15));
    m_pNickName->setGeometry(ScaledRect(62, 82, 220, 24));
    m_pNumberIcon->setGeometry(ScaledRect(27, 132, 14, 15));
    m_pConfNumber->setGeometry(ScaledRect(62, 129, 220, 24));
    m_pConfPassword->setGeometry(ScaledRect(62, 179, 220, 24));
    m_pJoin->MoveWindow(ScaledRect(13, 225, 273, 45));

    // The list type is spelled out because the pointers are of different classes, from which a
    // plain braced list could not deduce a common type.
    for (QWidget *w : std::initializer_list<QWidget *>{m_pUserIcon, m_pUserName, m_pPassword,
                                                       m_pRemember, m_pRememberLabel, m_pLogin})
        w->setVisible(account);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pNickIcon, m_pNickName, m_pNumberIcon,
                                                       m_pConfNumber, m_pConfPassword, m_pJoin})
        w->setVisible(!account);
    // Independent of the mode. The line takes y 206 to 223, between the check box, which ends at
    // 206, and the button at 225.
    m_pNoSecretStore->setVisible(!m_settings.CanRememberPasswords());
    m_pPasswordIcon->show();
    if (m_pOwner)
        m_pOwner->SetMode(m_nMode);
    // The panel picture depends on the mode, so the form has to be painted again.
    update();
}

void CDlgLoginInput::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const unsigned panel = m_nMode == ModeAccount ? kAccountPanelImage : kJoinPanelImage;
    const QImage *image = CConfigManger::Instance().LoadPNG(panel);
    if (image) {
        // Skips a margin of 10 pixels and takes 302 by 290 from there, as far as the picture
        // reaches. A picture of 200 by 150 leaves a piece of 190 by 140, which is stretched over
        // the form; one of 10 by 10 leaves nothing, and the whole picture is used instead.
        const QRect source = QRect(10, 10, kWidth, kHeight).intersected(image->rect());
        painter.drawImage(rect(), *image, source.isEmpty() ? image->rect() : source);
    } else {
        painter.fillRect(rect(), Qt::white);
    }
}

// Takes the fields of both modes as typed, hidden ones included; the check that receives them
// picks what it needs.
LoginFields CDlgLoginInput::ReadFields() const
{
    LoginFields fields;
    fields.userName = m_pUserName->text();
    fields.password = m_pPassword->text();
    fields.nickName = m_pNickName->text();
    fields.confNumber = m_pConfNumber->text();
    fields.confPassword = m_pConfPassword->text();
    return fields;
}

// Asking for the list can create the server settings window, which the log-in window makes on
// first use. Without such a window the list is empty.
QString CDlgLoginInput::ServerList() const
{
    CDlgNetSet *netSet = NetSet();
    return netSet ? netSet->GetServerList() : QString();
}

// Returns true when the caller has to stop. The user has then already been told why.
bool CDlgLoginInput::Refused(const LoginCheck &check)
{
    if (check.ok)
        return false;
    CEditXP *focus = nullptr;
    switch (check.focus) {
    case LoginField::UserName: focus = m_pUserName; break;
    case LoginField::Password: focus = m_pPassword; break;
    case LoginField::NickName: focus = m_pNickName; break;
    case LoginField::ConfNumber: focus = m_pConfNumber; break;
    case LoginField::None: break;
    }
    // Done before the message, which blocks: the field to correct is already chosen when the box
    // closes.
    if (focus)
        focus->setFocus();
    m_showMessage(GetLangString(check.textId), 0, window());
    return true;
}

bool CDlgLoginInput::OnLogin()
{
    QV_LOG_DEBUG("收到点击登录的消息");
    // A second click or Enter during an attempt is dropped without a message.
    if (m_worker.IsBusy())
        return false;
    // The log-in window polls this mark on a timer. One left from before would bring up the notice
    // of a log-in elsewhere during the new attempt.
    if (g_pLoginController)
        g_pLoginController->SetRepeatLogin(0);
    // Read once, so that the worker tries the same list that was checked.
    const QString servers = ServerList();
    const LoginCheck check = LoginFormCheck::CheckAccount(ReadFields(), servers);
    if (Refused(check))
        return false;
    StartAttempt(check.request, servers);
    return true;
}

bool CDlgLoginInput::OnJoinByNumber()
{
    if (m_worker.IsBusy())
        return false;
    const QString servers = ServerList();
    const LoginCheck check = LoginFormCheck::CheckJoinByNumber(ReadFields(), servers);
    if (Refused(check))
        return false;
    StartAttempt(check.request, servers);
    return true;
}

// Expects a request that has passed its check. The handler gets the parameters before the worker
// starts, so they are not being changed while the worker calls it.
void CDlgLoginInput::StartAttempt(const LoginRequest &request, const QString &serverList)
{
    ST_LOGIN_PARAM param;
    param.type = request.type;
    param.SetUserName(request.userName);
    param.SetPassword(request.password);
    param.conferenceId = int32_t(request.confId);
    if (m_pHandler) {
        m_pHandler->SetJoinParams(0, param, QString());
        m_pHandler->SetJoinedByNumber(m_nMode != ModeAccount);
    }

    LockControls(true);
    // Copied into locals so that the worker's function does not reach into the form from another
    // thread. The handler has to stay alive until the worker is joined, which is why the log-in
    // window joins it before shutting the handler down.
    IJoinConfEntry *handler = m_pHandler;
    const int port = g_AppInfo.nDsSvrPort;
    // The web log-in follows the data server's on the worker: the window waits for neither.
    const bool started = m_worker.Start(GetSafeHwnd(), WM_LOGIN_RESULT, serverList,
                                        [handler, port](const QString &list) {
                                            // Without a handler the attempt ends as one that did
                                            // not connect.
                                            if (!handler)
                                                return 0;
                                            const int connected = handler->ConnectDs(list, port);
                                            if (connected)
                                                handler->WebLoginAhead();
                                            // The result is the data server's alone; what the web
                                            // log-in does is not reported here.
                                            return connected;
                                        });
    // A started attempt is unlocked later, by OnLoginResult or by the next Reset.
    if (!started)
        LockControls(false);
}

// Acts on the two main fields and the button of the current mode. The disabled button also tells
// UpdateTexts which caption to use.
void CDlgLoginInput::LockControls(bool lock)
{
    const bool account = m_nMode == ModeAccount;
    CEditXP *first = account ? m_pUserName : m_pNickName;
    CEditXP *second = account ? m_pPassword : m_pConfNumber;
    CQvPngButton *button = account ? m_pLogin : m_pJoin;
    first->SetCopyOnly(lock ? 1 : 0);
    second->SetCopyOnly(lock ? 1 : 0);
    button->EnableWindow(!lock);
    if (account)
        m_pLogin->SetWindowText(GetLangString(lock ? kTextLoggingIn : kTextLogin));
    else
        m_pJoin->SetWindowText(GetLangString(lock ? kTextJoining : kTextJoin));
    // Set on the top-level window, so the wait cursor covers more than the form.
    if (lock)
        window()->setCursor(Qt::WaitCursor);
    else
        window()->unsetCursor();
}

// Called after a successful connection, so a failed attempt leaves the saved values as they were.
// In join mode the check box is hidden, but its state is still passed on.
void CDlgLoginInput::SaveSettings()
{
    const LoginFields fields = ReadFields();
    const bool remember = m_pRemember->isChecked();
    if (m_nMode == ModeAccount)
        m_settings.SaveAccount(fields.userName, fields.password, remember);
    else
        m_settings.SaveJoin(fields.nickName, fields.confPassword, remember, fields.confNumber);
}

void CDlgLoginInput::OnAutoLoginCheck()
{
    m_settings.SaveAutoLogin(m_pAutoLogin->isChecked());
}

LRESULT CDlgLoginInput::OnLoginResult(WPARAM wParam, LPARAM)
{
    // Ends the worker before anything else, so that the handler's error is read with no thread
    // still running and a new attempt can start.
    m_worker.Join();
    if (wParam != 1) {
        // Unlocked before the message box, which blocks; otherwise the wait cursor and the locked
        // fields would stay while it is open.
        LockControls(false);
        // The detail goes to the log; the user sees a general text and can go on to the server
        // settings with OK.
        const QString error = m_pHandler ? m_pHandler->LastConnectError() : QString();
        if (!error.isEmpty())
            QV_LOG_WARN("data server: %s", qUtf8Printable(error));
        if (m_showMessage(GetLangString(kTextServerUnreachable), 12, window()) == IDOK) {
            if (CDlgNetSet *netSet = NetSet())
                netSet->ShowCentered();
        }
        return 1;
    }
    SaveSettings();
    // When the list opens, the form stays locked until Reset unlocks it at the next showing.
    if (m_pHandler && !m_pHandler->ShowConfListDlg())
        LockControls(false);
    return 1;
}

void CDlgLoginInput::OnTimer(UINT_PTR id)
{
    if (id != TimerEnter)
        return;
    // The timer repeats. Both calls below can open a blocking message box, during which it would
    // fire again and start the same check once more.
    KillTimer(TimerEnter);
    if (m_nMode != ModeAccount)
        OnJoinByNumber();
    else
        OnLogin();
}

// Sees the key presses of the form and its children before they do; returning true ends the event
// there. Enter starts the action of the current mode after 100 ms, through OnTimer. Esc and Space
// are dropped, in the edit fields too, so a space cannot be typed into them.
bool CDlgLoginInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SetTimer(TimerEnter, 100);
            return true;
        }
        if (key == Qt::Key_Escape || key == Qt::Key_Space)
            return true;
    }
    return CWndT<QWidget>::eventFilter(watched, event);
}

const QImage *CDlgLoginInput::LogoImage() const
{
    return m_pLogo->GetImage();
}
