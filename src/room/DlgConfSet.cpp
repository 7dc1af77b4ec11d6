/*
 * Lets the chair change the conference's mode and a set of on/off rights. Read gathers the present
 * state from the conference manager and from g_ConfParams into one Values record, which serves
 * twice: LoadValues copies it into the controls when ShowDlg opens the dialog, and OnApply takes a
 * fresh one to find what differs from the controls. A click on a switch flips just its picture;
 * the conference hears of it when apply is pressed. The host must be set before the dialog can
 * show real values or write them.
 */
#include "room/DlgConfSet.h"

#include "room/ChairDialogHost.h"

#include "conference/ConfParams.h"
#include "conference/XConfManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "login/FrontDialogKit.h"
#include "ui/ComboBoxXP.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

namespace {

constexpr unsigned kTextTitle = 9418;
constexpr unsigned kTextMode = 10000;
constexpr unsigned kTextModeNormal = 10003;
constexpr unsigned kTextModeModerated = 10006;
constexpr unsigned kTextRecording = 10009;
constexpr unsigned kTextLock = 10012;
constexpr unsigned kTextPrivateChat = 10015;
constexpr unsigned kTextInterjection = 10018;
constexpr unsigned kTextPublicChat = 10021;
constexpr unsigned kTextApply = 5210;
constexpr unsigned kTextCancel = 7;

constexpr unsigned kImageSwitchOff = 184;
constexpr unsigned kImageSwitchOn = 168;
constexpr COLORREF kLabelColor = 0x333333;

constexpr int kWidth = 308;
constexpr int kHeight = 322;

// What the switches show, read from the conference manager.
struct Values
{
    bool recordingAllowed = false;
    bool privateAllowed = false;
    bool publicAllowed = false;
    bool recording = false;
    bool lock = false;
    bool interjection = false;
    bool privateChat = false;
    bool publicChat = false;
    bool mode = false;
};

// Without a manager or conference information all values stay false, which shows every right as
// off and not allowed. A right that is not allowed reads as off whatever the room data says:
// switch270 at 1 with recording forbidden still gives recording false. OnApply relies on that,
// because the disabled switch is then off as well and no change is seen.
Values Read(const XConfManager *conf)
{
    Values v;
    const ST_CONF_INFO *info = conf ? conf->GetConfInfo() : nullptr;
    if (!info)
        return v;
    const ST_CONF_ROOM_DATA &data = conf->GetRoomData();
    v.recordingAllowed = conf->IsRecordingAllowed();
    v.privateAllowed = (info->flags22 & 0x80) != 0;
    v.publicAllowed = (info->flags23 & 0x01) != 0;
    v.recording = data.switch270 == 1 && v.recordingAllowed;
    v.lock = conf->GetLoginInfo().byte70 != 0;
    v.interjection = data.switch272 == 1;
    // One byte carries both chat rights: bit 0 is private chat and bit 1 public chat, so a value
    // of 2 means public chat alone.
    v.privateChat = v.privateAllowed && (data.rights271 & 1) != 0;
    v.publicChat = v.publicAllowed && (data.rights271 & 2) != 0;
    // The mode comes from the global parameters, not from the manager's room data, and any value
    // but 0 counts as the second mode.
    v.mode = g_ConfParams.docToolsFlag != 0;
    return v;
}

} // namespace

CDlgConfSet::CDlgConfSet(QWidget *parent)
    : CRoomPanel(kTemplateId, kTextTitle, Kind::Popup, parent),
      m_pModeLabel(new CTransparentStatic(this, IdModeLabel)),
      m_pMode(new CComboBoxXP(this, IdMode))
{
    m_nKeySwallow = 1;
    // Makes one switch with its label. The click handler captures the button pointer by value
    // because the Row it came from is a local that is gone after the return; the button as the
    // receiver ends the connection with the button.
    const auto row = [this](ControlId button, ControlId label) {
        Row r{new CQvPngButton(this, button), new CTransparentStatic(this, label)};
        r.button->LoadImages(kImageSwitchOff, kImageSwitchOff, kImageSwitchOff, kImageSwitchOff,
                             kImageSwitchOn, kImageSwitchOn, kImageSwitchOn);
        QObject::connect(r.button, &QAbstractButton::clicked, r.button,
                         [b = r.button] { b->SetCheck(b->GetCheck() ? 0 : 1); });
        r.label->SetAlignLeft();
        r.label->m_nVAlign = 1;
        r.label->SetTextColor(kLabelColor);
        return r;
    };
    m_recording = row(IdRecording, IdRecordingLabel);
    m_lock = row(IdLock, IdLockLabel);
    m_privateChat = row(IdPrivateChat, IdPrivateChatLabel);
    m_interjection = row(IdInterjection, IdInterjectionLabel);
    m_publicChat = row(IdPublicChat, IdPublicChatLabel);
    m_chatGroups = row(IdChatGroups, IdChatGroupsLabel);
    m_chatGroups.button->hide();
    m_chatGroups.label->hide();

    m_pModeLabel->SetAlignLeft();
    m_pModeLabel->m_nVAlign = 1;
    m_pModeLabel->SetTextColor(kLabelColor);
    m_pMode->m_clrBorder = ToolkitTheme::DialogBorderColor();

    m_pClose = FrontDialogKit::AddCloseBox(this, [this] { hide(); });
    m_pApply = FrontDialogKit::AddButton(this, IdApply, QString(), true, QRect(),
                                         [this] { OnApply(); });
    m_pCancel = FrontDialogKit::AddButton(this, IdCancel, QString(), false, QRect(),
                                          [this] { hide(); });
    m_pCancel->SetTextColors(0x888888, 0x888888, 0x888888, 0xAAAAAA);
    UpdateTexts();
}

void CDlgConfSet::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    m_pModeLabel->SetWindowText(GetLangString(kTextMode));
    // clear() drops the selection, so it is saved and put back for a change of language. During
    // construction the box is empty and this is -1: nothing is selected until LoadValues runs.
    const int selected = m_pMode->currentIndex();
    m_pMode->clear();
    m_pMode->addItem(GetLangString(kTextModeNormal));
    m_pMode->addItem(GetLangString(kTextModeModerated));
    m_pMode->setCurrentIndex(selected);
    m_recording.label->SetWindowText(GetLangString(kTextRecording));
    m_lock.label->SetWindowText(GetLangString(kTextLock));
    m_privateChat.label->SetWindowText(GetLangString(kTextPrivateChat));
    m_interjection.label->SetWindowText(GetLangString(kTextInterjection));
    m_publicChat.label->SetWindowText(GetLangString(kTextPublicChat));
    m_pApply->SetWindowText(GetLangString(kTextApply));
    m_pCancel->SetWindowText(GetLangString(kTextCancel));
}

void CDlgConfSet::Layout()
{
    resize(Scaled(kWidth), Scaled(kHeight));
    const int title = ToolkitTheme::TitleHeight();
    m_pClose->setGeometry(width() - title, 0, title, title);
    m_pModeLabel->setGeometry(Scaled(24), title + Scaled(24), Scaled(80), Scaled(24));
    m_pMode->setGeometry(Scaled(108), title + Scaled(24), Scaled(170), Scaled(24));
    // Two columns of three rows: recording, private chat, public chat | lock, interjection,
    // chat groups.
    const Row *columns[2][3] = {{&m_recording, &m_privateChat, &m_publicChat},
                                {&m_lock, &m_interjection, &m_chatGroups}};
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < 3; ++r) {
            // The columns are 140 apart and the rows 44. At scale 1 the interjection switch,
            // column 1 and row 1, lands at x 164 and 120 below the title.
            const int x = Scaled(24 + c * 140);
            const int y = title + Scaled(76 + r * 44);
            columns[c][r]->button->setGeometry(x, y, Scaled(24), Scaled(24));
            // Two lines where a language needs them.
            columns[c][r]->label->setGeometry(x + Scaled(30), y - Scaled(8), Scaled(108),
                                              Scaled(40));
        }
    }
    m_pApply->setGeometry(width() - Scaled(170), height() - Scaled(44), Scaled(70), Scaled(26));
    m_pCancel->setGeometry(width() - Scaled(90), height() - Scaled(44), Scaled(70), Scaled(26));
}

// The size is set first because centring depends on it. The values are read at each call, so
// opening the dialog again drops switches that were flipped but not applied.
void CDlgConfSet::ShowDlg()
{
    Layout();
    ShowCentered();
    LoadValues();
}

void CDlgConfSet::LoadValues()
{
    const Values v = Read(m_pHost ? m_pHost->GetConfManager() : nullptr);
    // The server records the conference: the local-recording switch has no say then.
    const bool serverRecords = g_ConfParams.infoFlag4;
    m_recording.button->setVisible(!serverRecords);
    m_recording.label->setVisible(!serverRecords);
    // Set even while the row is hidden: the hidden switch then agrees with the conference, and an
    // apply finds no recording change to write.
    m_recording.button->SetCheck(v.recording ? 1 : 0);
    m_recording.button->EnableWindow(v.recordingAllowed);
    m_recording.label->setEnabled(v.recordingAllowed);
    m_lock.button->SetCheck(v.lock ? 1 : 0);
    m_interjection.button->SetCheck(v.interjection ? 1 : 0);
    m_privateChat.button->EnableWindow(v.privateAllowed);
    m_privateChat.label->setEnabled(v.privateAllowed);
    m_privateChat.button->SetCheck(v.privateChat ? 1 : 0);
    m_publicChat.button->EnableWindow(v.publicAllowed);
    m_publicChat.label->setEnabled(v.publicAllowed);
    m_publicChat.button->SetCheck(v.publicChat ? 1 : 0);
    m_pMode->setCurrentIndex(v.mode ? 1 : 0);
}

// Hides the dialog first, so it closes also when the settings are refused.
void CDlgConfSet::OnApply()
{
    hide();
    XConfManager *conf = m_pHost ? m_pHost->GetConfManager() : nullptr;
    // Only the chair changes the conference, whatever opened the dialog.
    if (!conf || !m_pHost->IsSelfPrivileged()) {
        QV_LOG_WARN("conference settings not applied: not the chair");
        return;
    }
    // Read again rather than remembered from the opening, so each control is compared with what
    // the conference holds at this moment.
    const Values v = Read(conf);
    const bool recording = m_recording.button->GetCheck() != 0;
    if (recording != v.recording)
        conf->SetConfByte270(recording ? 1 : 0);
    const bool lock = m_lock.button->GetCheck() != 0;
    if (lock != v.lock)
        conf->CallCsSlot18(lock ? 1 : 0);
    const bool interjection = m_interjection.button->GetCheck() != 0;
    if (interjection != v.interjection)
        conf->SetConfByte272(interjection ? 1 : 0);
    const bool privateChat = m_privateChat.button->GetCheck() != 0;
    const bool publicChat = m_publicChat.button->GetCheck() != 0;
    // Both rights travel in one byte, so a change of either sends both. Private and public chat on
    // give 3, public alone 2, none 0.
    if (privateChat != v.privateChat || publicChat != v.publicChat)
        conf->SetConfByte271(uint8_t((privateChat ? 1 : 0) + (publicChat ? 2 : 0)));
    const int mode = m_pMode->currentIndex();
    // A box without a selection gives -1, matches neither case and sends nothing. The global flag
    // is set right after the call, so the next Read already returns the new mode.
    if ((mode == 0 && g_ConfParams.docToolsFlag != 0) || (mode == 1 && g_ConfParams.docToolsFlag != 1)) {
        conf->QueryCsSlot24(uint8_t(mode));
        g_ConfParams.docToolsFlag = uint8_t(mode);
    }
}

// Gives the close, apply and cancel buttons as well as the switches, and null for an id that is
// not a button of this dialog.
CQvPngButton *CDlgConfSet::Switch(ControlId id) const
{
    switch (id) {
    case IdRecording: return m_recording.button;
    case IdLock: return m_lock.button;
    case IdPrivateChat: return m_privateChat.button;
    case IdInterjection: return m_interjection.button;
    case IdPublicChat: return m_publicChat.button;
    case IdChatGroups: return m_chatGroups.button;
    case IdClose: return m_pClose;
    case IdApply: return m_pApply;
    case IdCancel: return m_pCancel;
    default: return nullptr;
    }
}

// Takes the id of the switch, not that of the label: IdLock returns the lock's label, while
// IdLockLabel returns null. The title is reached through IdTitle.
CTransparentStatic *CDlgConfSet::Label(ControlId id) const
{
    switch (id) {
    case IdRecording: return m_recording.label;
    case IdLock: return m_lock.label;
    case IdPrivateChat: return m_privateChat.label;
    case IdInterjection: return m_interjection.label;
    case IdPublicChat: return m_publicChat.label;
    case IdChatGroups: return m_chatGroups.label;
    case IdTitle: return TitleLabel();
    default: return nullptr;
    }
}
