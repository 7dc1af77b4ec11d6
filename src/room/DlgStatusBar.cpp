/*
 * Runs the room's bottom bar: camera, sound, network, speaking, presenter and recording buttons,
 * with the pop-ups that belong to them. Clicks, menu choices and tool commands meet in OnCommand,
 * which acts on the room controller, the audio state or the recording callbacks, or hands the
 * command to the room's sink. State comes back through the setters and a polling timer, and each
 * change updates a button's text, its icon and, if the button has moved into the menu, its menu
 * entry. Layout decides which buttons fit and passes the others to SyncOverflow. The menu and the
 * network tip are built late, by a timer or at first use, so code that touches them checks for
 * null.
 */
#include "room/DlgStatusBar.h"

#include "conference/NetQualityTable.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "platform/Colorref.h"
#include "platform/Profile.h"
#include "room/DlgNetTip.h"
#include "room/DlgPopSPL.h"
#include "room/DlgVolumeControl.h"
#include "room/QVClientDlg.h"
#include "room/RoomController.h"
#include "ui/BarFit.h"
#include "ui/ButtonCheck.h"
#include "ui/ControlNotify.h"
#include "ui/DlgPopSwitch.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QCursor>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QPainter>

#include <chrono>

namespace {

// Each item of the presenter's menu says what it does: the shared files, a local document, a
// media file, the screen, a new whiteboard (the share panel names the screen and the board alike).
constexpr unsigned kMenuTexts[5] = {2899, 9445, 1408, 2902, 2905};
// These greys have equal red, green and blue parts, so the byte order of COLORREF makes no
// difference to them.
constexpr COLORREF kText = 0x404040;
constexpr COLORREF kTextHover = 0x222222;
constexpr COLORREF kTextDisabled = 0x8C8C8C;
// The icons' colours of states that want attention: off or muted, on air, waiting.
const QColor kIconOff(0xC0, 0x1C, 0x28);
const QColor kIconLive(0x26, 0xA2, 0x69);
const QColor kIconWaiting(0x33, 0x85, 0xED);

// Short captions under the buttons; the state's full text is the button's tip.
namespace Caption {
constexpr unsigned Camera = 11400;
constexpr unsigned Mic = 11403;
constexpr unsigned Speaker = 11406;
constexpr unsigned AvTest = 11409;
constexpr unsigned Hand = 11412;
// A %s in this text is replaced by the running time in UpdateRecordCaption.
constexpr unsigned Recording = 11415;
constexpr unsigned Presenter = 2893;
constexpr unsigned More = 2953;
constexpr unsigned Net = 7918;
} // namespace Caption

// The order in which buttons leave a narrow bar for the presenter's menu (higher first);
// the camera, the microphone, the more button and a running recording always stay.
constexpr int kRankAvTest = 6;
// With these ranks the audio/video test (6) leaves first, then the network button (5), and the
// speaker (1) last. Layout gives rank 0 to the buttons that stay.
constexpr int kRankNet = 5;
constexpr int kRankRecordState = 4;
constexpr int kRankFloor = 3;
constexpr int kRankSpeak = 2;
constexpr int kRankSpeaker = 1;

// Minutes and seconds below one hour, with the hours in front from then on: 65000 ms gives 01:05,
// and 3725000 ms gives 1:02:05. Parts of a second are dropped.
QString ElapsedText(uint32_t ms)
{
    const uint32_t s = ms / 1000;
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10,
                                                                         QLatin1Char('0'));
}

// Any id other than IdMic counts as the speaker, so callers must pass one of the two audio
// buttons.
StatusBarAudio::Device DeviceOf(int buttonId)
{
    return buttonId == CDlgStatusBar::IdMic ? StatusBarAudio::Mic : StatusBarAudio::Speaker;
}

} // namespace

// Creates the buttons, the two volume pop-ups and the timers. The record state button is the last
// one made, and UpdateTexts, UpdateIcons and Layout return while its pointer is null, since events
// during construction could otherwise reach buttons that do not exist yet.
CDlgStatusBar::CDlgStatusBar(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Docked, parent)
{
    m_pCamera = AddButton(IdCamera);
    m_pMic = AddButton(IdMic);
    m_pSpeaker = AddButton(IdSpeaker);
    m_pNet = AddButton(IdNet);
    m_pAvTest = AddButton(IdAvTest);
    m_pStatus = new CTransparentStatic(this, IdStatus);
    m_pStatus->SetAlignLeft();
    m_pStatus->m_nVAlign = 1;
    m_pStatus->SetTextColor(kText);
    m_pRecordPanel = AddButton(IdRecordPanel);
    m_pRecordPanel->hide();
    m_pSpeak = AddButton(IdSpeak);
    m_pFloor = AddButton(IdFloor);
    m_pMore = AddButton(IdMore);
    // The menu is fetched through a function because it does not exist yet; CreateLatePanels makes
    // it later.
    m_menuWatch.Watch(m_pMore, [this] { return m_pMenu.get(); });
    m_pRecordState = AddButton(IdRecordState);
    m_pRecordState->hide();
    setObjectName(QStringLiteral("StatusBar"));
    m_pMic->setObjectName(QStringLiteral("Microphone"));
    m_pSpeak->setObjectName(QStringLiteral("SpeakRequest"));
    // The mute buttons show their pop-ups while the pointer is over them.
    m_pMic->m_bNotifyHover = true;
    m_pSpeaker->m_bNotifyHover = true;
    OnMessage(WM_BUTTON_HOVER, &CDlgStatusBar::OnButtonHover);
    OnMessage(CDlgVolumeControl::WM_VOLUME_POS, &CDlgStatusBar::OnVolumePos);
    // The presenter's menu reports its choice as a command.
    OnMessage(WM_COMMAND, [this](const Message &m) {
        OnCommand(UINT(m.wParam & 0xFFFF));
        return LRESULT(0);
    });

    // Index 0 is the microphone and 1 the speaker. The same arrays are indexed by
    // StatusBarAudio::Device elsewhere, so this order has to match that enum.
    const int ids[2] = {kMicSliderId, kSpeakerSliderId};
    for (int i = 0; i < 2; ++i) {
        m_pFrame[i] = std::make_unique<CDlgPopSwitch>(this);
        m_pFrame[i]->SetBackgroundImage(908, true);
        m_pFrame[i]->Create();
        m_pFrame[i]->ShowWindow(SW_HIDE);
        m_pVolume[i] = std::make_unique<CDlgVolumeControl>(this);
        m_pVolume[i]->SetOwner(GetSafeHwnd(), ids[i]);
        m_pVolume[i]->hide();
    }
    // A starting size only: 320 less than the screen's width but at least 320, before scaling. An
    // unscaled 1920 wide screen gives 1600 by 44.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(std::max(Scaled(320), screen->size().width() - Scaled(320)), Scaled(44));
    UpdateTexts();
    SetTimer(TimerAudioPoll, kPollMs);
    // Fires once, because CreateLatePanels stops it. The panels then exist after two seconds even
    // if nobody has clicked for them.
    SetTimer(TimerLatePanels, 2000);
}

CDlgStatusBar::~CDlgStatusBar() = default;

// The click handler captures the id, so a click takes the same way through OnCommand as a menu
// choice with that id.
CQvPngButton *CDlgStatusBar::AddButton(int id)
{
    CQvPngButton *button = AddTextButton(QString(), id);
    button->SetTextColors(kText, kTextHover, kTextHover, kTextDisabled);
    // A click on the bar must not take the keyboard focus from the window the user is working in.
    button->setFocusPolicy(Qt::NoFocus);
    // An icon with its short caption on the bar's own background; a light shade under the
    // pointer.
    button->m_clrBackground = CQvPngButton::kNoColor;
    button->m_bHoverFill = true;
    button->m_clrHoverFill = QColor(0, 0, 0, 22);
    button->m_bCenterText = false;
    QObject::connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(UINT(id)); });
    return button;
}

// Maps an id back to its button. FillMenu relies on it for each overflow id and does not check for
// null, so a button that Layout may drop from the bar needs a case here.
CQvPngButton *CDlgStatusBar::Button(ControlId id) const
{
    switch (id) {
    case IdCamera: return m_pCamera;
    case IdSpeaker: return m_pSpeaker;
    case IdMic: return m_pMic;
    case IdRecordPanel: return m_pRecordPanel;
    case IdNet: return m_pNet;
    case IdSpeak: return m_pSpeak;
    case IdFloor: return m_pFloor;
    case IdAvTest: return m_pAvTest;
    case IdMore: return m_pMore;
    case IdRecordState: return m_pRecordState;
    default: return nullptr;
    }
}

// The first callback starts or stops the recording; the second is what UpdateRecordState trusts
// for whether one runs. Without the second, a recording counts as not running.
void CDlgStatusBar::SetRecordCalls(std::function<void(bool)> startStop,
                                   std::function<bool()> isRecording)
{
    m_recordStartStop = std::move(startStop);
    m_isRecording = std::move(isRecording);
}

// Milliseconds from a steady clock, or from m_clock when one is set, so a change of the system
// time has no effect. The value is cut to 32 bits and wraps after about 49.7 days, so use only the
// difference of two readings.
uint32_t CDlgStatusBar::Now() const
{
    if (m_clock)
        return m_clock();
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// ---- Commands --------------------------------------------------------------------------------

void CDlgStatusBar::OnCommand(UINT id)
{
    IRoomController *ctl = m_pController;
    switch (id) {
    case IdCamera: {
        const bool on = m_pCamera->GetCheck() != 0;   // checked: off, so the click turns it on
        SetCameraButton(on);
        if (ctl)
            ctl->SetOwnTransmission(on);
        break;
    }
    case IdMic:
    case IdSpeaker: {
        const StatusBarAudio::Device device = DeviceOf(int(id));
        m_audio.ToggleMute(device);
        ShowMuteButton(device);
        // Muting the speaker also refreshes the speak request button, which reports the device
        // mode again through m_deviceMode.
        if (device == StatusBarAudio::Speaker)
            UpdateSpeakRequestButton();
        break;
    }
    case IdSpeak:
        if (ctl)
            ctl->RequestSpeak();
        break;
    case IdFloor:
        if (ctl)
            ctl->RequestFloor();
        break;
    case IdMore:
        ToggleMenu();
        break;
    case IdNet:
        ShowNetTip();
        break;
    case IdRecordPanel:
        StopLocalRecord();
        break;
    case IdRecordState:
        // In view state 1, or without a controller, the click only switches the room to its normal
        // layout. In other states it broadcasts the own video first and then stops the media
        // share.
        if (ctl && ctl->GetViewState() != 1) {
            ctl->BroadcastMyVideo();
            ctl->StopMediaShare();
        } else if (auto *room = dynamic_cast<CQVClientDlg *>(parentWidget())) {
            room->ShowNormalLayout(1);
        }
        break;
    default:
        // The audio/video test and the presenter's menu belong to the room.
        if (m_commandSink)
            m_commandSink(id);
        break;
    }
}

// Translates outside tool commands into button ids: 1 toggles the speaker and 3 asks to speak.
// Other numbers are ignored.
void CDlgStatusBar::OnToolCommand(int command)
{
    if (command == 1)
        OnCommand(IdSpeaker);
    else if (command == 3)
        OnCommand(IdSpeak);
}

// The check mark means off, the reverse of the argument: on gives check 0 and text 985, off gives
// check 1 and text 988. An empty text forces the update even if the check already matches.
void CDlgStatusBar::SetCameraButton(bool on)
{
    const int check = on ? 0 : 1;
    if (m_pCamera->GetCheck() != check || m_pCamera->text().isEmpty()) {
        m_pCamera->SetCheck(check);
        m_pCamera->SetWindowText(GetLangString(on ? 985 : 988));
        RefreshOverflowText(m_pCamera);
    }
    UpdateIcons();
}

// ---- Floor and speak request ------------------------------------------------------------------

void CDlgStatusBar::SetFloorState(uint8_t state)
{
    m_nFloorState = state;
    const bool open = m_pController && m_pController->IsConfOpen();
    unsigned text = 2890;
    if (state == 0)
        text = open ? 2890 : 2893;
    else if (state == 1)
        text = 883;
    else
        text = 2896;
    m_pFloor->SetWindowText(GetLangString(text));
    m_pFloor->SetCheck(state == 2 ? 1 : 0);
    RefreshOverflowText(m_pFloor);
    m_bPresenterItems = state == 2;
    // Before the menu exists only the flag is kept. CreateLatePanels then sets it anew from the
    // controller.
    if (m_pMenu) {
        for (UINT item : {32834u, 32835u, 32837u, 32863u})
            m_pMenu->EnableItem(item, m_bPresenterItems);
    }
    UpdateIcons();
}

void CDlgStatusBar::RefreshFloorButton()
{
    SetFloorState(m_pController ? m_pController->GetConfMode() : 0);
}

// Floor state 2 wins over an interjection, and an interjection over the default text 3256. Layout
// has to follow because the label is hidden when its text does not fit between the button groups.
void CDlgStatusBar::UpdateStatusLabel()
{
    const uint8_t speak = m_pController ? m_pController->GetSelfFloorState() : 0;
    unsigned text = 3256;
    if (speak == 2)
        text = 3223;
    else if (m_pController && m_pController->GetInterjectionByte() == 1)
        text = m_pController->GetDisplayMode() == 0 ? 2911 : 2914;
    m_pStatus->SetWindowText(GetLangString(text));
    Layout();
}

// Only floor state 1, the waiting request, shows as checked. The device mode goes out on each
// call, even without a change: 4 when idle, 5 while waiting, 6 while speaking.
void CDlgStatusBar::UpdateSpeakRequestButton()
{
    const uint8_t speak = m_pController ? m_pController->GetSelfFloorState() : 0;
    if (speak == 2) {
        m_pSpeak->SetWindowText(GetLangString(2359));
        m_pSpeak->SetCheck(0);
    } else if (speak == 1) {
        m_pSpeak->SetWindowText(GetLangString(874));
        m_pSpeak->SetCheck(1);
    } else {
        m_pSpeak->SetWindowText(GetLangString(871));
        m_pSpeak->SetCheck(0);
    }
    RefreshOverflowText(m_pSpeak);
    UpdateIcons();
    if (m_deviceMode)
        m_deviceMode(speak == 2 ? 6 : speak == 1 ? 5 : 4);
}

void CDlgStatusBar::RefreshButtons()
{
    UpdateSpeakRequestButton();
    UpdateStatusLabel();
}

void CDlgStatusBar::SetMicState(uint32_t state)
{
    m_nMicState = state;
    RefreshButtons();
}

// ---- Presenter's menu and the late panels -------------------------------------------------------

void CDlgStatusBar::CreateLatePanels()
{
    KillTimer(TimerLatePanels);
    if (m_pMenu)
        return;
    m_pSpare = std::make_unique<CDlgPopSPL>(this);
    m_pSpare->Create();
    m_pSpare->ShowCompanionWindow(SW_SHOW);
    m_pMenu = std::make_unique<CDlgPopSwitch>(this);
    m_pMenu->setObjectName(QStringLiteral("StatusBarMenu"));
    m_pMenu->SetOwner(this);
    m_pMenu->SetMode(3);
    m_pMenu->SetBackgroundImage(502, true);
    m_pMenu->Create();
    // Read before FillMenu, which enables or disables the presenter's items by this flag.
    m_bPresenterItems = m_pController && m_pController->IsConfMode2();
    FillMenu();
    m_pMenu->ShowPanel(SW_HIDE);
    m_pNetTip = std::make_unique<CDlgNetTip>(this);
    m_pNetTip->SetController(m_pController);
    // Hands over the grade that SetNetState stored before the tip existed.
    m_pNetTip->SetState(m_nNetState);
    m_pNetTip->hide();
    PlaceVolumePopup();
    Layout();
}

void CDlgStatusBar::FillMenu()
{
    // The buttons that left the bar come first, then the presenter's own items.
    m_pMenu->RemoveAllItems();
    for (UINT id : m_overflowIds) {
        // Text and enabled state are copied from the button at this moment. Later text changes
        // reach the entry through RefreshOverflowText.
        const CQvPngButton *button = Button(ControlId(id));
        m_pMenu->AddItem(id, button->GetWindowText());
        m_pMenu->EnableItem(id, button->isEnabled());
    }
    for (size_t i = 0; i < 5; ++i)
        m_pMenu->AddItem(kMenuItems[i], GetLangString(kMenuTexts[i]));
    // The same four ids as in SetFloorState; the two lists must stay alike.
    for (UINT item : {32834u, 32835u, 32837u, 32863u})
        m_pMenu->EnableItem(item, m_bPresenterItems);
    m_pMenu->UpdateLayout();
}

// Takes the buttons that Layout left out, in the order of the bar. It runs on each layout, so an
// unchanged list returns early and does not rebuild the menu.
void CDlgStatusBar::SyncOverflow(const std::vector<CQvPngButton *> &leaving)
{
    std::vector<UINT> ids;
    for (const CQvPngButton *button : leaving)
        ids.push_back(UINT(GetDlgCtrlID(button)));
    if (ids == m_overflowIds)
        return;
    m_overflowIds = std::move(ids);
    if (m_pMenu) {
        // An open menu has to be hidden before ToggleMenu, which would otherwise just close it.
        // Opening it again works out the height for the new number of entries.
        const bool shown = m_pMenu->isVisible();
        FillMenu();
        if (shown) {
            m_pMenu->ShowPanel(SW_HIDE);
            ToggleMenu();
        }
    }
}

// Call this after changing the text of a button that can leave the bar. It does nothing while the
// button is on the bar or the menu has not been made.
void CDlgStatusBar::RefreshOverflowText(const CQvPngButton *button)
{
    const UINT id = UINT(GetDlgCtrlID(button));
    if (m_pMenu && std::find(m_overflowIds.begin(), m_overflowIds.end(), id) != m_overflowIds.end())
        m_pMenu->SetItemText(id, button->GetWindowText());
}

void CDlgStatusBar::ToggleMenu()
{
    if (!m_pMenu)
        CreateLatePanels();
    // A menu that was up when the button was pressed counts as open too. Without that, a menu that
    // the press itself had closed would open again with the same click.
    if (m_pMenu->isVisible() || m_menuWatch.ShownAtPress()) {
        m_pMenu->ShowPanel(SW_HIDE);
        return;
    }
    const int items = int(m_pMenu->Items().size());
    // 38 for each entry but one, and 45 for that one: five entries give 4 * 38 + 45 = 197 before
    // scaling, seven give 273. The menu's lower edge then meets the top of the more button.
    const int h = Scaled((items - 1) * 38 + 45);
    const int w = Scaled(CConfigManger::Instance().GetUiValue() == 1 ? 169 : 139);
    const QPoint corner = m_pMore->mapToGlobal(QPoint(0, 0));
    int left = corner.x();
    if (m_pMore->x() < 1)
        left += w;
    m_pMenu->setGeometry(left, corner.y() - h, w, h);
    m_pMenu->UpdateLayout();
    m_pMenu->ShowPanel(SW_SHOW);
    m_pMenu->raise();
    m_pMenu->Redraw(TRUE);
}

// ---- Network -------------------------------------------------------------------------------------

void CDlgStatusBar::SetNetState(uint16_t grade)
{
    if (grade != m_nNetState || m_pNet->text().isEmpty()) {
        m_nNetState = grade;
        static const char *const kBars[] = {"●○○", "●●○", "●●●"};
        m_pNet->SetWindowText(GetLangString(7918) + QLatin1Char(' ')
                              + QString::fromUtf8(kBars[grade > 2 ? 2 : grade]));
        m_pNet->update();
        RefreshOverflowText(m_pNet);
        UpdateIcons();
    }
    if (m_pNetTip)
        m_pNetTip->SetState(grade);
    if (m_netPrompt.Check(grade, NetQualityTable::IsNetTipOn(), NetQualityTable::IsPoorPromptOn(),
                          Now()))
        ShowNetTip();
}

// Stores the controller for later calls and passes it to the tip if there is one. The button texts
// stay as they are until the refresh methods run. Null is allowed.
void CDlgStatusBar::SetController(IRoomController *controller)
{
    m_pController = controller;
    if (m_pNetTip)
        m_pNetTip->SetController(controller);
}

void CDlgStatusBar::ShowNetTip()
{
    if (!m_pNetTip)
        CreateLatePanels();
    const QRect button = ButtonRectGlobal(m_pNet);
    // No tip when the button has no size or starts left of or above the screen origin, for then
    // there is no sensible place for it.
    if (button.isEmpty() || button.left() < 0 || button.top() < 0)
        return;
    const int w = Scaled(CDlgNetTip::kWidth);
    const int h = Scaled(CDlgNetTip::kHeight);
    // The tip's lower edge stays 30 scaled pixels above the button. PlaceVolumePopup calls this
    // method again when the bar moves, so a visible tip follows it.
    m_pNetTip->setGeometry(button.left() + 5, button.top() - Scaled(30) - h, w, h);
    m_pNetTip->show();
    m_pNetTip->raise();
}

QRect CDlgStatusBar::ButtonRectGlobal(const QWidget *button) const
{
    return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
}

// ---- Audio ---------------------------------------------------------------------------------------

void CDlgStatusBar::SetAudioControl(IAudioEngine *engine)
{
    m_audio.Attach(engine);
    for (StatusBarAudio::Device device : {StatusBarAudio::Mic, StatusBarAudio::Speaker}) {
        // The slider counts against the volume: volume 80 is position 20, and full volume is
        // position 0. The other SetPos calls in this file turn the value round in the same way.
        m_pVolume[device]->SetPos(100 - m_audio.Volume(device));
        ShowMuteButton(device);
    }
}

// Brings the check mark, text, icon and menu entry in line with the audio state. It changes no
// mute state itself, so OnCommand toggles first and then calls it.
void CDlgStatusBar::ShowMuteButton(StatusBarAudio::Device device)
{
    const bool muted = m_audio.IsMuted(device);
    CQvPngButton *button = AudioButton(device);
    button->SetCheck(muted ? 1 : 0);
    if (device == StatusBarAudio::Mic)
        button->SetWindowText(GetLangString(muted ? 2713 : 2710));
    else
        button->SetWindowText(GetLangString(muted ? 2707 : 2704));
    RefreshOverflowText(button);
    UpdateIcons();
    update();
}

// Picks up changes made outside the bar, such as a mute set in the system. The engine poll is told
// which pop-ups are open, and only what it reports as changed is written to the controls.
void CDlgStatusBar::PollAudio()
{
    const StatusBarAudio::Poll poll = m_audio.PollEngine(m_bPopupOpen[0], m_bPopupOpen[1]);
    if (poll.micMuteChanged)
        ShowMuteButton(StatusBarAudio::Mic);
    if (poll.speakerMuteChanged)
        ShowMuteButton(StatusBarAudio::Speaker);
    if (poll.micVolumeChanged)
        m_pVolume[0]->SetPos(100 - m_audio.Volume(StatusBarAudio::Mic));
    if (poll.speakerVolumeChanged)
        m_pVolume[1]->SetPos(100 - m_audio.Volume(StatusBarAudio::Speaker));
    // The phase arcs and the level meters beside the two buttons, the level in the icons and
    // the running recording's time.
    UpdateIcons();
    UpdateRecordCaption();
    // Only the meters and arcs: the whole bar repainted its buttons and captions five times a
    // second.
    for (StatusBarAudio::Device device : {StatusBarAudio::Mic, StatusBarAudio::Speaker})
        update(MeterArea(device));
}

// Runs on hover and on a press beside the button, also when the pop-up is already open; it is then
// just placed again. The volume is read anew first, so the slider starts at the current value.
void CDlgStatusBar::OpenVolumePopup(int buttonId)
{
    const StatusBarAudio::Device device = DeviceOf(buttonId);
    QWidget *button = AudioButton(device);
    m_pVolume[device]->SetPos(100 - m_audio.RefreshVolume(device));
    const QRect r = ButtonRectGlobal(button);
    const int centre = r.left() + r.width() / 2;
    m_pVolume[device]->setGeometry(centre - Scaled(10), r.top() - Scaled(148),
                                   Scaled(CDlgVolumeControl::kWidth),
                                   Scaled(CDlgVolumeControl::kHeight));
    // Frame and slider are separate windows. The frame is 54 wide around the button's centre and
    // ends 20 scaled pixels above the button. It is shown without activation, and the slider is
    // raised after it so that it lies on top.
    m_pFrame[device]->setGeometry(centre - Scaled(27), r.top() - Scaled(153), Scaled(54),
                                  Scaled(133));
    m_pFrame[device]->ShowWindow(SW_SHOWNOACTIVATE);
    m_pVolume[device]->show();
    m_pVolume[device]->raise();
    m_bPopupOpen[device] = true;
    // Starts the check that closes the pop-up again. ClosePopupIfLeft looks at the pointer every
    // 100 ms and stops the timer when it hides the windows.
    SetTimer(device == StatusBarAudio::Mic ? TimerMicPopup : TimerSpeakerPopup, 100);
}

CDlgVolumeControl *CDlgStatusBar::VolumePopup(int buttonId) const
{
    return m_pVolume[DeviceOf(buttonId)].get();
}

bool CDlgStatusBar::IsVolumePopupOpen(int buttonId) const
{
    return m_bPopupOpen[DeviceOf(buttonId)];
}

// The area of the meter and arcs, stretched to the button's full height. It is empty when the
// button is not on the bar, so no press can hit it then.
QRect CDlgStatusBar::VolumeOpener(StatusBarAudio::Device device) const
{
    const QRect area = MeterArea(device);
    const QWidget *button = AudioButton(device);
    if (area.isNull() || !button)
        return QRect();
    const QRect b = button->geometry();
    return QRect(area.left(), b.top(), area.width(), b.height());
}

void CDlgStatusBar::mousePressEvent(QMouseEvent *event)
{
    // The button itself mutes on a click, so a press on the meter beside it is the way to open the
    // volume without muting. Other presses go on to the base class.
    if (event->button() == Qt::LeftButton) {
        for (StatusBarAudio::Device device : {StatusBarAudio::Mic, StatusBarAudio::Speaker}) {
            if (VolumeOpener(device).contains(event->position().toPoint())) {
                OpenVolumePopup(device == StatusBarAudio::Mic ? IdMic : IdSpeaker);
                event->accept();
                return;
            }
        }
    }
    CRoomPanel::mousePressEvent(event);
}

// Polls the pointer instead of waiting for leave events, since the pointer may rest on the button,
// the frame, the strip between them or the meter, and these are not one widget.
void CDlgStatusBar::ClosePopupIfLeft(StatusBarAudio::Device device)
{
    QWidget *button = AudioButton(device);
    const QRect b = ButtonRectGlobal(button);
    const QRect frame = m_pFrame[device]->geometry();
    // Bridges the gap so that the pop-up survives the way up from the button. Unscaled, with the
    // button's top at 1000, the frame ends at 979 and the strip covers 979 to 1000, touching both.
    const QRect strip(b.left(), frame.bottom(), b.width(), b.top() - frame.bottom() + 1);
    const QRect opener(mapToGlobal(VolumeOpener(device).topLeft()), VolumeOpener(device).size());
    const QPoint cursor = QCursor::pos();
    if (b.contains(cursor) || frame.contains(cursor) || strip.contains(cursor)
        || opener.contains(cursor))
        return;
    m_pVolume[device]->hide();
    m_pFrame[device]->ShowWindow(SW_HIDE);
    m_bPopupOpen[device] = false;
    KillTimer(device == StatusBarAudio::Mic ? TimerMicPopup : TimerSpeakerPopup);
}

LRESULT CDlgStatusBar::OnButtonHover(WPARAM wParam, LPARAM)
{
    if (wParam == IdMic || wParam == IdSpeaker)
        OpenVolumePopup(int(wParam));
    return 1;
}

// Slider positions are passed on as they come, told apart by the ids given to SetOwner in the
// constructor.
LRESULT CDlgStatusBar::OnVolumePos(WPARAM wParam, LPARAM lParam)
{
    if (wParam == WPARAM(kMicSliderId))
        m_audio.SetSliderPos(StatusBarAudio::Mic, int(lParam));
    else if (wParam == WPARAM(kSpeakerSliderId))
        m_audio.SetSliderPos(StatusBarAudio::Speaker, int(lParam));
    return 0;
}

// Despite its name this moves the spare panel and a visible network tip; the volume pop-ups are
// placed when they open. The spare panel is a thin strip on the bar's top edge, unscaled 4 pixels
// high from 2 above it, and is collapsed when the bar is lower than 11 pixels.
void CDlgStatusBar::PlaceVolumePopup()
{
    if (m_pSpare) {
        const QPoint top = mapToGlobal(QPoint(0, 0));
        if (height() < 11)
            m_pSpare->setGeometry(QRect());
        else
            m_pSpare->setGeometry(top.x(), top.y() - Scaled(2), width(), Scaled(2) + 2);
    }
    if (m_pNetTip && m_pNetTip->isVisible())
        ShowNetTip();
}

void CDlgStatusBar::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TimerAudioPoll:
        PollAudio();
        break;
    case TimerLatePanels:
        CreateLatePanels();
        break;
    case TimerMicPopup:
        ClosePopupIfLeft(StatusBarAudio::Mic);
        break;
    case TimerSpeakerPopup:
        ClosePopupIfLeft(StatusBarAudio::Speaker);
        break;
    default:
        break;
    }
}

// ---- Local recording -----------------------------------------------------------------------------

void CDlgStatusBar::StartLocalRecord()
{
    // The settings are read from the file at each start, so a change applies to the next
    // recording. Each falls back to 6 when its key is missing.
    const QString ini = CConfigManger::Instance().GetClientIniPath();
    m_nRecordQuality = uint16_t(Profile::GetPrivateProfileInt(QStringLiteral("RecordPara"),
                                                     QStringLiteral("Quality"), 6, ini));
    m_nRecordBitrate = uint32_t(Profile::GetPrivateProfileInt(QStringLiteral("RecordPara"),
                                                     QStringLiteral("Bitrate"), 6, ini));
    m_nRecordFrameRate = uint32_t(Profile::GetPrivateProfileInt(QStringLiteral("RecordPara"),
                                                       QStringLiteral("FrameRate"), 6, ini));
    // mkpath also succeeds when the folder already exists. If it fails, the method returns before
    // the start callback, so no recording begins and the panel stays as it was. An empty path
    // skips the check.
    if (!g_AppInfo.strRecordPath.isEmpty() && !QDir().mkpath(g_AppInfo.strRecordPath)) {
        QV_LOG_WARN("record folder cannot be made: %s", qUtf8Printable(g_AppInfo.strRecordPath));
        if (auto *room = dynamic_cast<CQVClientDlg *>(parentWidget()))
            room->ShowMessageBox(GetLangString(1), QStringLiteral("录制文件夹不存在,录制失败"), 0,
                                 0, room, true);
        return;
    }
    m_bRecording = true;
    if (m_recordStartStop)
        m_recordStartStop(true);
    // Asks the recorder whether it really runs and overrides the flag set above, so a start that
    // failed shows no panel.
    UpdateRecordState();
}

void CDlgStatusBar::StopLocalRecord()
{
    // Stopping can lead back here through the callback; the flag makes the inner call return, so
    // the recorder is told to stop only once.
    if (m_bStopping)
        return;
    m_bStopping = true;
    if (m_recordStartStop)
        m_recordStartStop(false);
    m_bRecording = false;
    UpdateRecordState();
    m_bStopping = false;
}

void CDlgStatusBar::StopRecordIfActive()
{
    if (m_isRecording && m_isRecording())
        StopLocalRecord();
}

// Remembers only a recording that was running, so ResumeRecord cannot start one that the user
// never began.
void CDlgStatusBar::PauseRecord()
{
    if (m_isRecording && m_isRecording()) {
        StopLocalRecord();
        m_bRecordPaused = true;
    }
}

void CDlgStatusBar::ResumeRecord()
{
    if (!m_bRecordPaused)
        return;
    // Cleared before the start, so one pause leads to one attempt to resume, even if that attempt
    // fails.
    m_bRecordPaused = false;
    StartLocalRecord();
}

// Stops a local recording once the conference is no longer open and the state byte is 0. Without a
// controller nothing is stopped.
void CDlgStatusBar::CheckRecording()
{
    if (!m_pController || m_pController->IsConfOpen() || m_pController->GetStateByte() != 0)
        return;
    StopRecordIfActive();
}

void CDlgStatusBar::UpdateRecordState()
{
    // The local recording shows its panel while it runs, with its time.
    m_bRecording = m_isRecording && m_isRecording();
    // The start time is taken only when the recording goes from not running to running. This
    // method also runs on a text update, which must not set the clock back to zero.
    if (m_bRecording && !m_bRecordTimed)
        m_nRecordStart = Now();
    m_bRecordTimed = m_bRecording;
    // Done before the panel is shown, because the layout that follows measures the caption.
    UpdateRecordCaption();
    ShowRecordPanel(m_bRecording ? SW_SHOW : SW_HIDE);
    const uint8_t view = m_pController ? m_pController->GetViewState() : 0;
    m_bRecordStateShown = view != 0;
    // View state 0 has no button, 1 shows text 2074 and any higher one text 427. Layout adds the
    // button to the row only when m_bRecordStateShown is set.
    if (view == 0) {
        m_pRecordState->hide();
    } else {
        m_pRecordState->SetWindowText(GetLangString(view == 1 ? 2074 : 427));
        RefreshOverflowText(m_pRecordState);
    }
    UpdateIcons();
    Layout();
}

void CDlgStatusBar::ShowRecordPanel(int showCommand)
{
    m_bRecordPanel = showCommand != SW_HIDE;
    m_pRecordPanel->setVisible(m_bRecordPanel);
    Layout();
}

// ---- Texts, layout and painting ------------------------------------------------------------------

void CDlgStatusBar::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    if (!m_pRecordState)
        return;
    m_pCamera->SetWindowText(GetLangString(m_pCamera->GetCheck() ? 988 : 985));
    ShowMuteButton(StatusBarAudio::Mic);
    ShowMuteButton(StatusBarAudio::Speaker);
    // SetNetState skips a grade it already shows. The empty text makes it write the text again in
    // the new language.
    m_pNet->SetWindowText(QString());
    SetNetState(m_nNetState);
    m_pAvTest->SetWindowText(GetLangString(2647));
    m_pRecordPanel->SetWindowText(GetLangString(742));
    m_pMore->SetWindowText(GetLangString(2953));
    m_pCamera->SetShortCaption(GetLangString(Caption::Camera));
    m_pMic->SetShortCaption(GetLangString(Caption::Mic));
    m_pSpeaker->SetShortCaption(GetLangString(Caption::Speaker));
    m_pAvTest->SetShortCaption(GetLangString(Caption::AvTest));
    m_pSpeak->SetShortCaption(GetLangString(Caption::Hand));
    m_pFloor->SetShortCaption(GetLangString(Caption::Presenter));
    m_pNet->SetShortCaption(GetLangString(Caption::Net));
    m_pMore->SetShortCaption(GetLangString(Caption::More));
    m_pMore->setToolTip(GetLangString(Caption::More));
    m_pRecordPanel->SetShortCaption(QStringLiteral(" "));
    UpdateRecordCaption();
    SetFloorState(m_nFloorState);
    RefreshButtons();
    // Comes after the button texts, because the overflow entries are copied from them.
    if (m_pMenu)
        FillMenu();
    if (m_pNetTip)
        m_pNetTip->UpdateTexts();
    UpdateRecordState();
}

// Works out all icons from the current state. The audio poll calls it on each tick, so the sound
// icons follow the level and volume without a call of their own.
void CDlgStatusBar::UpdateIcons()
{
    if (!m_pRecordState)
        return;
    const bool cameraOff = m_pCamera->GetCheck() != 0;
    m_pCamera->SetThemeIcon(cameraOff ? QStringLiteral("camera-disabled")
                                      : QStringLiteral("camera-web"),
                            cameraOff ? kIconOff : QColor());
    // The microphone shows how loud it hears, the speaker how loud it plays.
    if (m_audio.IsMuted(StatusBarAudio::Mic)) {
        m_pMic->SetThemeIcon(QStringLiteral("microphone-sensitivity-muted"), kIconOff);
    } else {
        // A level of 0 or less gives the plain microphone, 1 to 33 low, 34 to 66 medium and 67
        // upwards high. The speaker uses the same limits on its volume but has no plain icon.
        const int level = m_audio.Level(StatusBarAudio::Mic);
        m_pMic->SetThemeIcon(level <= 0    ? QStringLiteral("audio-input-microphone")
                             : level < 34 ? QStringLiteral("microphone-sensitivity-low")
                             : level < 67 ? QStringLiteral("microphone-sensitivity-medium")
                                          : QStringLiteral("microphone-sensitivity-high"));
    }
    if (m_audio.IsMuted(StatusBarAudio::Speaker)) {
        m_pSpeaker->SetThemeIcon(QStringLiteral("audio-volume-muted"), kIconOff);
    } else {
        const int volume = m_audio.Volume(StatusBarAudio::Speaker);
        m_pSpeaker->SetThemeIcon(volume < 34   ? QStringLiteral("audio-volume-low")
                                 : volume < 67 ? QStringLiteral("audio-volume-medium")
                                               : QStringLiteral("audio-volume-high"));
    }
    m_pAvTest->SetThemeIcon(QStringLiteral("applications-multimedia"));
    static const char *const kSignal[] = {"network-cellular-signal-weak",
                                          "network-cellular-signal-good",
                                          "network-cellular-signal-excellent"};
    m_pNet->SetThemeIcon(QString::fromLatin1(kSignal[std::min<int>(m_nNetState, 2)]),
                         m_nNetState == 0 ? kIconOff : QColor());
    // The raised hand: waiting for the floor, then on the air.
    const uint8_t speak = m_pController ? m_pController->GetSelfFloorState() : 0;
    m_pSpeak->SetThemeIcon(speak == 2   ? QStringLiteral("user-available")
                           : speak == 1 ? QStringLiteral("user-idle")
                                        : QStringLiteral("avatar-default"),
                           speak == 2 ? kIconLive : speak == 1 ? kIconWaiting : QColor());
    m_pFloor->SetThemeIcon(m_nFloorState == 1 ? QStringLiteral("content-loading")
                                              : QStringLiteral("x-office-presentation"),
                           m_nFloorState == 2   ? kIconLive
                           : m_nFloorState == 1 ? kIconWaiting
                                                : QColor());
    m_pMore->SetThemeIcon(QStringLiteral("view-more"));
    m_pRecordPanel->SetThemeIcon(QStringLiteral("media-record"), kIconOff);
    const bool serverRecording = m_pController && m_pController->GetViewState() > 1;
    m_pRecordState->SetThemeIcon(QStringLiteral("media-record"),
                                 serverRecording ? kIconOff : QColor());
}

void CDlgStatusBar::UpdateRecordCaption()
{
    if (!m_pRecordPanel)
        return;
    // The unsigned difference stays right when the clock wraps: a start at 0xFFFFFF00 and a
    // reading of 0x100 give 0x200, which is 512 ms.
    const uint32_t elapsed = m_bRecording ? Now() - m_nRecordStart : 0;
    const QString caption = GetLangString(Caption::Recording).replace(QStringLiteral("%s"),
                                                                      ElapsedText(elapsed));
    // The poll runs several times a second but the text changes once a second, so most calls end
    // here.
    if (caption == m_pRecordPanel->CaptionText())
        return;
    // Only a change in length calls for a new layout, as when 59:59 becomes 1:00:00.
    const bool longer = caption.size() != m_pRecordPanel->CaptionText().size();
    m_pRecordPanel->SetShortCaption(caption);
    // An hour more needs more room.
    if (longer && m_bRecordPanel)
        Layout();
}

// Places the whole row in one pass: collect the buttons, let BarFit choose captions and those that
// stay, set both groups, hand the rest to the menu and give the label what is left. Call it after
// any change to a caption, the label's text or the set of shown buttons.
void CDlgStatusBar::Layout()
{
    if (!m_pRecordState)
        return;
    const int h = Scaled(32);
    const int y = (height() - h) / 2;
    const int gap = Scaled(4);
    const int meter = Scaled(20); // the level meter and the phase arcs
    struct Slot
    {
        CQvPngButton *button;
        bool left;
        int extra;
        int rank;
    };
    // The order here is the order on the bar and in the menu. The vectors items and plan.inBar use
    // the same indices as row, so entries must not be moved between these steps.
    std::vector<Slot> row = {{m_pCamera, true, 0, 0},
                               {m_pMic, true, meter, 0},
                               {m_pSpeaker, true, meter, kRankSpeaker},
                               {m_pAvTest, true, 0, kRankAvTest}};
    // The loop below touches only buttons in the row, so a panel that is left out has to be hidden
    // here.
    if (m_bRecordPanel)
        row.push_back({m_pRecordPanel, true, 0, 0});
    else
        m_pRecordPanel->hide();
    if (m_bRecordStateShown)
        row.push_back({m_pRecordState, false, 0, kRankRecordState});
    row.push_back({m_pSpeak, false, 0, kRankSpeak});
    row.push_back({m_pFloor, false, 0, kRankFloor});
    row.push_back({m_pMore, false, 0, 0});
    row.push_back({m_pNet, false, 0, kRankNet});

    std::vector<BarFit::Item> items;
    for (const Slot &slot : row)
        items.push_back({slot.button->PreferredWidth(true), slot.button->PreferredWidth(false),
                         slot.extra, slot.rank});
    // The two groups keep a gap between them as wide as a button.
    const int available = width() - 2 * Scaled(8) - Scaled(24);
    const BarFit::Plan plan = BarFit::Fit(items, available, gap);
    m_bCaptions = plan.captions;

    std::vector<CQvPngButton *> leaving;
    int x = Scaled(8);
    int right = width() - Scaled(8);
    // The left group from the left edge; the right group from the right edge, inwards.
    for (size_t i = 0; i < row.size(); ++i) {
        CQvPngButton *button = row[i].button;
        if (!plan.inBar[i]) {
            leaving.push_back(button);
            button->hide();
            continue;
        }
        button->SetShowText(plan.captions);
        const int w = plan.captions ? items[i].captionWidth : items[i].iconWidth;
        if (row[i].left) {
            button->setGeometry(x, y, w, h);
            // The extra keeps the 20 scaled pixels to the right of an audio button free, where
            // PaintBackground draws its meter and arcs.
            x += w + items[i].extra + gap;
        }
        button->show();
    }
    // Goes backwards so that the last entry, the network button, ends at the right edge and the
    // group still reads in row order. The buttons were already shown or hidden in the loop above.
    for (size_t i = row.size(); i-- > 0;) {
        if (row[i].left || !plan.inBar[i])
            continue;
        const int w = plan.captions ? items[i].captionWidth : items[i].iconWidth;
        right -= w;
        row[i].button->setGeometry(right, y, w, h);
        right -= gap;
    }
    SyncOverflow(leaving);
    // The status label in what is left between the groups: it gives way rather than show a
    // cut text.
    m_pStatus->setGeometry(x, 0, std::max(0, right - x), height());
    m_pStatus->setVisible(QFontMetrics(m_pStatus->font()).horizontalAdvance(
                              m_pStatus->GetWindowText())
                          <= m_pStatus->width());
}

CQvPngButton *CDlgStatusBar::AudioButton(StatusBarAudio::Device device) const
{
    return device == StatusBarAudio::Mic ? m_pMic : m_pSpeaker;
}

// A bar 5 scaled pixels wide and a little lower than its button, in the space that Layout keeps
// free. The null result for a hidden button also stops the painting and the opener.
QRect CDlgStatusBar::MeterRect(StatusBarAudio::Device device) const
{
    const QWidget *button = AudioButton(device);
    // A button that went into the more menu takes its meter with it.
    if (!button || !button->isVisibleTo(this))
        return QRect();
    const QRect b = button->geometry();
    return QRect(b.right() + Scaled(3), b.top() + Scaled(2), Scaled(5), b.height() - Scaled(4));
}

// Shared by the painting and MeterArea, so that the repainted area always fits the arcs that are
// drawn.
QPoint CDlgStatusBar::ArcCentre(StatusBarAudio::Device device, const QRect &meter) const
{
    return QPoint(meter.right() + Scaled(2), AudioButton(device)->geometry().center().y());
}

// The part of the bar that changes with the sound. It must cover all that PaintBackground draws
// beside the button, or the poll's partial repaint would leave traces of old arcs.
QRect CDlgStatusBar::MeterArea(StatusBarAudio::Device device) const
{
    const QRect meter = MeterRect(device);
    if (meter.isNull())
        return QRect();
    // The arcs are the right quarters of circles around their centre; the pen is a scaled
    // pixel wide, and antialiasing reaches one more.
    const int reach = Scaled(3 + 3 * StatusBarAudio::kLastPhase) + std::max(1, Scaled(1)) + 1;
    const QPoint c = ArcCentre(device, meter);
    return meter.united(QRect(c.x(), c.y() - reach, reach + 1, 2 * reach + 1));
}

void CDlgStatusBar::PaintBackground(QPainter &painter)
{
    CRoomPanel::PaintBackground(painter);
    // Beside each mute button: the phase arcs (0..2) and the level meter.
    painter.setRenderHint(QPainter::Antialiasing);
    for (StatusBarAudio::Device device : {StatusBarAudio::Mic, StatusBarAudio::Speaker}) {
        const QRect meter = MeterRect(device);
        if (meter.isNull())
            continue;
        painter.fillRect(meter, QColor(0xDD, 0xDF, 0xE3));
        const bool muted = m_audio.IsMuted(device);
        // A muted microphone shows an empty meter and no arcs, while a muted speaker still shows
        // the level that is playing.
        const int level = muted && device == StatusBarAudio::Mic ? 0 : m_audio.Level(device);
        // Filled from the bottom up: a meter 28 high at level 50 gets 14 rows. The + 1 is needed
        // because bottom() is the last row inside the rectangle.
        const int filled = meter.height() * level / 100;
        painter.fillRect(QRect(meter.left(), meter.bottom() - filled + 1, meter.width(), filled),
                         QColor(0x33, 0x85, 0xED));
        const int phase = m_audio.Phase(device);
        painter.setPen(QPen(QColor(0x33, 0x85, 0xED), std::max(1, Scaled(1))));
        const QPoint c = ArcCentre(device, meter);
        // Phase 0 draws one arc and each further phase one more, with unscaled radii of 3, 6 and
        // 9.
        for (int arc = 0; arc < phase + 1 && !(muted && device == StatusBarAudio::Mic); ++arc) {
            const int r = Scaled(3 + 3 * arc);
            // Qt counts angles in sixteenths of a degree from three o'clock, so this is the
            // quarter from -45 to +45 degrees, open towards the meter.
            painter.drawArc(QRect(c.x() - r, c.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
        }
    }
}

// Layout comes first, because the network tip is then placed by the button's new position.
void CDlgStatusBar::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    Layout();
    PlaceVolumePopup();
}

// The spare panel and the tip are placed in screen coordinates and do not move with the bar by
// themselves.
void CDlgStatusBar::moveEvent(QMoveEvent *event)
{
    CRoomPanel::moveEvent(event);
    PlaceVolumePopup();
}
