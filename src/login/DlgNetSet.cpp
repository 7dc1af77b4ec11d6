/*
 * Lets the user choose between a list of three servers and one server of their own, and between
 * one camera and all of them. The same class also serves as the smaller window behind the Advanced
 * button, which edits just the three list addresses; m_bServersOnly tells the two apart and has to
 * be set before the dialog is initialised, since the height is fixed then. Values travel from the
 * client ini file through m_settings into the controls, and back the same way on OK, while Cancel
 * loads the file again. The two windows each hold their own m_settings and meet only in that file.
 * A change of server type goes into m_settings first, then through ShowServerType and Layout.
 */
#include "login/DlgNetSet.h"
#include "login/ILoginController.h"


#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "login/LoginTexts.h"
#include "platform/CenterWindow.h"
#include "platform/Colorref.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QCheckBox>
#include <QPainter>

namespace {

// Sizes and positions here and in Layout are unscaled units; each goes through Scaled before it
// reaches a widget.
constexpr int kWidth = 304;
constexpr int kFullHeight = 257;
constexpr int kServersOnlyHeight = 207;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(102, 102, 102);
// The buttons' normal and hover pictures.
constexpr unsigned kOkImages[] = {178, 176};
constexpr unsigned kCloseImages[] = {162, 160};

QRect ScaledRect(int x, int y, int w, int h)
{
    return QRect(Scaled(x), Scaled(y), Scaled(w), Scaled(h));
}

CTransparentStatic *MakeLabel(QWidget *parent, int id, COLORREF color)
{
    auto *label = new CTransparentStatic(parent, id);
    label->SetAlignLeft();
    label->SetTextColor(color);
    return label;
}

} // namespace

CDlgNetSet::CDlgNetSet(QWidget *parent)
    : CDlgCommon(kTemplateId, parent)
    , m_settings(CConfigManger::Instance().GetClientIniPath())
    , m_pTitle(MakeLabel(this, IdTitle, kWhite))
    , m_pServersTitle(MakeLabel(this, IdServersTitle, kWhite))
    , m_pHeading(MakeLabel(this, IdServerHeading, ToolkitTheme::DarkTextColor()))
    , m_pUseList(new QCheckBox(this))
    , m_pAdvanced(new CQvPngButton(this, IdAdvanced))
    , m_pUseOwn(new QCheckBox(this))
    , m_pOwnLabel(MakeLabel(this, IdOwnLabel, ToolkitTheme::DarkTextColor()))
    , m_pOwnServer(new CEditXP(this, IdOwnServer))
    , m_pHint(MakeLabel(this, IdHint, kGrey))
    , m_pCameraHeading(MakeLabel(this, IdCameraHeading, ToolkitTheme::DarkTextColor()))
    , m_pOneCamera(new QCheckBox(this))
    , m_pAllCameras(new QCheckBox(this))
    , m_pOk(new CQvPngButton(this, IdOk))
    , m_pCancel(new CQvPngButton(this, IdCancel))
    , m_pClose(new CQvPngButton(this, IdClose))
{
    const int labelIds[] = {IdLabel1, IdLabel2, IdLabel3};
    const int editIds[] = {IdServer1, IdServer2, IdServer3};
    for (int i = 0; i < 3; ++i) {
        m_labels[std::size_t(i)] = MakeLabel(this, labelIds[i], ToolkitTheme::DarkTextColor());
        m_edits[std::size_t(i)] = new CEditXP(this, editIds[i]);
    }
    m_nKeySwallow = 1;
    setWindowTitle(GetLangString(kTextNetSetTitle));

    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    connect(m_pAdvanced, &QAbstractButton::clicked, this, [this] { OnAdvanced(); });
    // The check boxes act on the click; their own toggling is undone first.
    auto onClick = [this](QCheckBox *box, void (CDlgNetSet::*handler)()) {
        connect(box, &QAbstractButton::clicked, this, [this, box, handler](bool checked) {
            // Qt has already toggled the box when clicked arrives, so the opposite of checked is
            // the state before the click. An unticked box reports true, is set back to false, and
            // its handler then sees an unticked box and makes the switch. A ticked box is set back
            // to true and its handler returns at once, so a click can't leave both boxes of a pair
            // empty.
            box->setChecked(!checked);
            (this->*handler)();
        });
    };
    onClick(m_pUseList, &CDlgNetSet::OnUseList);
    onClick(m_pUseOwn, &CDlgNetSet::OnUseOwn);
    onClick(m_pOneCamera, &CDlgNetSet::OnOneCamera);
    onClick(m_pAllCameras, &CDlgNetSet::OnAllCameras);

    // Held as a replaceable function; OnAdvanced takes over the addresses only when it returns
    // IDOK.
    m_runAdvanced = [](CDlgNetSet &dialog) { return dialog.DoModal(); };
}

CDlgNetSet::~CDlgNetSet() = default;

void CDlgNetSet::UpdateTexts()
{
    setWindowTitle(GetLangString(kTextNetSetTitle));
    m_pTitle->SetWindowText(GetLangString(kTextNetSetTitle));
    m_pServersTitle->SetWindowText(GetLangString(kTextAdvancedTitle));
    m_pHeading->SetWindowText(GetLangString(kTextLoginServerHeading));
    // Labels and cue texts are this word with the numbers 1 to 3 after it, while the arrays count
    // from 0.
    const QString word = GetLangString(kTextServerWord);
    for (int i = 0; i < 3; ++i) {
        m_labels[std::size_t(i)]->SetWindowText(QStringLiteral("%1%2").arg(word).arg(i + 1));
        m_edits[std::size_t(i)]->SetCueText(word + QString::number(i + 1));
    }
    m_pUseList->setText(GetLangString(kTextServerList) + GetLangString(kTextRecommended));
    m_pAdvanced->SetWindowText(GetLangString(kTextAdvanced));
    m_pUseOwn->setText(GetLangString(kTextOwnServer));
    m_pOwnLabel->SetWindowText(GetLangString(kTextOwnServerLabel));
    m_pHint->SetWindowText(GetLangString(kTextServerHint));
    m_pCameraHeading->SetWindowText(GetLangString(kTextCameraHeading));
    m_pOneCamera->setText(GetLangString(kTextOneCamera));
    m_pAllCameras->setText(GetLangString(kTextAllCameras));
    m_pOk->SetWindowText(GetLangString(4));
}

void CDlgNetSet::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        UpdateTexts();
        // The Advanced button is 120 units wide in English and 55 otherwise, so new texts need a
        // new layout too.
        Layout();
    }
    CDlgCommon::changeEvent(event);
}

// The pictures that OnInitDialog loads into the OK and close buttons; the two places use the same
// arrays and so stay in step.
std::vector<unsigned> CDlgNetSet::ImagesMadeWith()
{
    return {kOkImages[0], kOkImages[1], kCloseImages[0], kCloseImages[1]};
}

void CDlgNetSet::OnInitDialog()
{
    // Has to come before Layout, which takes the server type from m_settings to choose the
    // positions.
    LoadSettings();
    setFixedSize(Scaled(kWidth), Scaled(m_bServersOnly ? kServersOnlyHeight : kFullHeight));

    UpdateTexts();
    m_pHeading->SetBoldFont();
    for (int i = 0; i < 3; ++i)
        m_edits[std::size_t(i)]->setMaxLength(CNetSetSettings::kMaxServerLength);
    m_pAdvanced->SetShowText(true);
    m_pAdvanced->SetTextColors(ToolkitTheme::AccentColor(), RGB(237, 133, 51),
                               RGB(237, 133, 51), kGrey);
    m_pOwnServer->setMaxLength(CNetSetSettings::kMaxServerLength);
    m_pCameraHeading->SetBoldFont();
    m_pOk->LoadImages(kOkImages[0], kOkImages[1], kOkImages[1]);
    m_pOk->SetShowText(true);
    m_pOk->SetTextColors(kWhite, kWhite, kWhite, kWhite);
    // The close box runs the same OnCancel, so cancelling remains possible without this button.
    m_pCancel->hide();
    m_pClose->LoadImages(kCloseImages[0], kCloseImages[1], kCloseImages[1]);
    m_pClose->m_nFallbackGlyph = CQvPngButton::GlyphClose;

    // Any mode other than 0 ticks the one-camera box; OnOK writes back 1 for one camera and 0 for
    // all.
    const bool oneCamera = g_AppInfo.bVideoCapMode != 0;
    m_pOneCamera->setChecked(oneCamera);
    m_pAllCameras->setChecked(!oneCamera);
    Layout();
}

void CDlgNetSet::LoadSettings()
{
    m_settings.Load();
    ShowServerType(m_settings.GetServerType());
    FieldsToControls();
}

void CDlgNetSet::FieldsToControls()
{
    for (int i = 0; i < 3; ++i)
        m_edits[std::size_t(i)]->setText(m_settings.Server(i));
    m_pOwnServer->setText(m_settings.OwnServer());
}

void CDlgNetSet::ControlsToFields()
{
    // Spaces around a typed or pasted address are cut off here, so they reach neither the saved
    // settings nor the server list.
    for (int i = 0; i < 3; ++i)
        m_settings.SetServer(i, m_edits[std::size_t(i)]->text().trimmed());
    m_settings.SetOwnServer(m_pOwnServer->text().trimmed());
}

// Sets the ticks and decides which controls belong to the type, without changing m_settings. Every
// type other than TypeList counts as the user's own server.
void CDlgNetSet::ShowServerType(int type)
{
    const bool own = type != CNetSetSettings::TypeList;
    // setChecked does not emit clicked, so the handlers of the boxes do not run from here.
    m_pUseList->setChecked(!own);
    m_pUseOwn->setChecked(own);
    // The small window shows none of the controls below; Layout hides them there.
    if (m_bServersOnly)
        return;
    m_pOwnLabel->setVisible(own);
    m_pOwnServer->setVisible(own);
    m_pHint->setVisible(true);
    m_pAdvanced->setVisible(!own);
}

// Places the controls for the current window kind and server type. In the full window it leaves
// the visibility of the own-server field and the Advanced button to ShowServerType, so a change of
// type needs both calls.
void CDlgNetSet::Layout()
{
    const bool full = !m_bServersOnly;
    const QWidget *fullOnly[] = {m_pTitle, m_pHeading, m_pUseList, m_pUseOwn, m_pHint,
                                 m_pCameraHeading, m_pOneCamera, m_pAllCameras};
    for (const QWidget *w : fullOnly)
        const_cast<QWidget *>(w)->setVisible(full);
    m_pServersTitle->setVisible(!full);
    for (int i = 0; i < 3; ++i) {
        m_labels[std::size_t(i)]->setVisible(!full);
        m_edits[std::size_t(i)]->setVisible(!full);
    }
    m_pClose->MoveWindow(ScaledRect(kWidth - 28, 7, 16, 16));
    m_pTitle->setGeometry(ScaledRect(12, 7, 200, 18));
    m_pServersTitle->setGeometry(ScaledRect(12, 7, 200, 18));

    if (!full) {
        m_pOwnLabel->hide();
        m_pOwnServer->hide();
        m_pAdvanced->hide();
        for (int i = 0; i < 3; ++i) {
            // Rows are 38 units apart: the third field starts at 50 + 76 = 126 and ends at 150,
            // above the OK button at 165.
            m_labels[std::size_t(i)]->setGeometry(ScaledRect(22, 53 + 38 * i, 62, 20));
            m_edits[std::size_t(i)]->setGeometry(ScaledRect(88, 50 + 38 * i, 190, 24));
        }
        m_pOk->MoveWindow(ScaledRect(115, 165, 74, 24));
        return;
    }

    const bool own = m_settings.GetServerType() != CNetSetSettings::TypeList;
    const bool english = CConfigManger::Instance().GetUiValue() == 1;
    m_pHeading->setGeometry(ScaledRect(22, 40, 240, 18));
    m_pUseList->setGeometry(ScaledRect(22, 60, 260, 20));
    if (own) {
        // With the own server chosen, the address field sits between its check box and the hint,
        // which moves down to 133.
        m_pUseOwn->setGeometry(ScaledRect(22, 85, 215, 20));
        m_pOwnLabel->setGeometry(ScaledRect(32, 112, 100, 17));
        m_pOwnServer->setGeometry(ScaledRect(101, 110, 160, 20));
        m_pHint->setGeometry(ScaledRect(32, 133, 250, 34));
    } else {
        // The Advanced button takes the space under the list box and pushes the own-server box
        // from 85 to 105. The address label and field share their place with the hint here, which
        // works because ShowServerType hides them for this type.
        m_pAdvanced->MoveWindow(ScaledRect(32, 81, english ? 120 : 55, 20));
        m_pUseOwn->setGeometry(ScaledRect(22, 105, 215, 20));
        m_pOwnLabel->setGeometry(ScaledRect(32, 130, 100, 17));
        m_pOwnServer->setGeometry(ScaledRect(101, 130, 160, 20));
        m_pHint->setGeometry(ScaledRect(32, 130, 250, 34));
    }
    m_pCameraHeading->setGeometry(ScaledRect(22, 170, 240, 18));
    m_pOneCamera->setGeometry(ScaledRect(32, 190, 250, 20));
    m_pAllCameras->setGeometry(ScaledRect(32, 210, 250, 20));
    m_pOk->MoveWindow(ScaledRect(210, 226, 74, 24));
}

void CDlgNetSet::PaintBackground(QPainter &painter)
{
    PaintCommonBackground(painter, rect());
}

void CDlgNetSet::ShowCentered()
{
    // Initialising fixes the window's size, which the centring needs.
    InitDialog();
    CenterWindow(*this);
    // Over its owner the settings hold the input until they are closed.
    if (!isVisible())
        setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    // Qt applies a new modality when a window is next shown, so it is set before this call and
    // only while the window is hidden. The call returns at once; it does not wait for the user's
    // answer.
    show();
    raise();
    activateWindow();
    ShowServerType(m_settings.GetServerType());
    Layout();
    update();
}

QString CDlgNetSet::GetServerList()
{
    // Makes this work before the window was ever opened: initialising fills the fields from the
    // file, and without it ControlsToFields would copy empty fields over the settings. Text typed
    // but not yet saved counts as well.
    InitDialog();
    ControlsToFields();
    return m_settings.GetServerList();
}

void CDlgNetSet::OnUseList()
{
    if (m_pUseList->isChecked())
        return;
    // Layout reads the type from m_settings, so it is set before that call. Nothing is saved until
    // OnOK.
    m_settings.SetServerType(CNetSetSettings::TypeList);
    ShowServerType(CNetSetSettings::TypeList);
    Layout();
}

void CDlgNetSet::OnUseOwn()
{
    if (m_pUseOwn->isChecked())
        return;
    m_settings.SetServerType(CNetSetSettings::TypeOwn);
    ShowServerType(CNetSetSettings::TypeOwn);
    Layout();
}

// Only the ticks change here; the camera mode takes effect in OnOK.
void CDlgNetSet::OnOneCamera()
{
    if (m_pOneCamera->isChecked())
        return;
    m_pOneCamera->setChecked(true);
    m_pAllCameras->setChecked(false);
}

void CDlgNetSet::OnAllCameras()
{
    if (m_pAllCameras->isChecked())
        return;
    m_pAllCameras->setChecked(true);
    m_pOneCamera->setChecked(false);
}

void CDlgNetSet::OnAdvanced()
{
    // A second window of this class with its own settings object, told its kind before it runs.
    CDlgNetSet advanced(this);
    advanced.SetServersOnly(true);
    if (m_runAdvanced(advanced) != IDOK)
        return;
    // The small window has saved its addresses by now, so they are read back from the file. Only
    // these three are taken over, which keeps a server type or own address changed here but not
    // yet saved.
    CNetSetSettings saved(CConfigManger::Instance().GetClientIniPath());
    saved.Load();
    for (int i = 0; i < 3; ++i) {
        m_settings.SetServer(i, saved.Server(i));
        // The hidden fields need the new address too, because ControlsToFields copies them over
        // m_settings on OK and would bring the old one back.
        m_edits[std::size_t(i)]->setText(saved.Server(i));
    }
}

void CDlgNetSet::OnOK()
{
    ControlsToFields();
    if (m_bServersOnly) {
        m_settings.SaveServers();
    } else {
        m_settings.SetServerType(m_pUseList->isChecked() ? CNetSetSettings::TypeList
                                                         : CNetSetSettings::TypeOwn);
        m_settings.SaveAll();
        // Inside a conference the capture objects follow the new camera mode, once.
        ILoginController *frame = g_pLoginController;
        // The answer is kept so that release and re-creation go together. The new mode is saved
        // between the two, so the captures are made again only after it is in place.
        const bool rebuild = frame && frame->IsMediaActive();
        if (rebuild)
            frame->ReleaseCaptures();
        m_settings.SaveVideoCapMode(m_pOneCamera->isChecked() ? 1 : 0);
        if (rebuild)
            frame->RecreateCaptures();
    }
    EndDialog(IDOK);
    // Also takes the window away when ShowCentered opened it without a modal loop.
    hide();
}

void CDlgNetSet::OnCancel()
{
    // What was typed since the last load or save is dropped.
    m_settings.Load();
    ShowServerType(m_settings.GetServerType());
    // The window object can be shown again and GetServerList reads the fields even while it is
    // hidden, so dropped text must not stay in them.
    FieldsToControls();
    EndDialog(IDCANCEL);
    hide();
}
