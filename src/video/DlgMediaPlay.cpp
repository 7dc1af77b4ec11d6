/*
 * Broadcasts a local media file to the room on its own video channel and shows the received
 * picture in this pane. StartBroadcast picks the file, starts the capture and keeps two engine
 * pointers: m_pSource for playback control and m_pPlayer for the display rectangle. m_lock guards
 * both, and StopMediaPlay clears them. Playback commands travel through m_params: a method writes
 * a field, then Control hands the record over with a command, and PlayRefresh brings the current
 * times back. Two timers poll the position and hold back a second file choice, while Layout and
 * ApplyFit follow every change of size, state or fit mode.
 */
#include "video/DlgMediaPlay.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IVideoCapture.h"
#include "interfaces/IVideoRenderer.h"
#include "interfaces/RecordText.h"
#include "media/VideoMessages.h"
#include "media/XMediaManager.h"
#include "platform/Colorref.h"
#include "platform/Profile.h"
#include "ui/BCMenu.h"
#include "ui/BitSlider.h"
#include "ui/ControlNotify.h"
#include "ui/DlgPopSwitch.h"
#include "ui/XEBmpButton.h"
#include "video/DlgMediaControl.h"
#include "video/MediaPlayHost.h"

#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kTextChooseTitle = 1408;
constexpr unsigned kTextStartFailed = 7812;
constexpr unsigned kTextPathTooLong = 7815;
constexpr unsigned kTipPause = 10100;
constexpr unsigned kTipPlay = 10103;
constexpr unsigned kTipChoose = 10106;
constexpr unsigned kTipBitrate = 10109;
constexpr unsigned kTipInfo = 10112;
constexpr unsigned kTipClose = 10115;
constexpr unsigned kTextNetMode = 10118;
constexpr unsigned kTextFitShape = 10121;
constexpr unsigned kTextFitFill = 10124;
constexpr unsigned kTextFit4x3 = 10127;
constexpr unsigned kTextFit16x9 = 10130;
constexpr unsigned kTextFitRelayout = 10133;
constexpr std::uint16_t kRenderTag = 123;
constexpr UINT kNotifyEndOfFile = 1;
constexpr unsigned kFitPanelImage = 502;

// The file dialog's filters: a description and its patterns each.
QString MediaFilters()
{
    // Qt expects each filter as a description with its patterns in brackets, joined by ";;". The
    // MIDI row becomes "MIDI Files (*.mid *.midi *.rmi)". The first row is the one preselected in
    // the dialog.
    const char *const filters[][2] = {
        {"All Media Files", "*.wma *.flv *.wmv *.mp4 *.mkv *.avi *.qt *.mov *.mpg *.mpeg *.vob "
                            "*.dat *.asf *.rm *.rmvb *.wav *.mpa *.mp2 *.mp3 *.au *.aif *.aiff "
                            "*.snd *.mid *.midi *.rmi"},
        {"Video Files", "*.avi *.qt *.mov *.wmv *.mpg *.mpeg *.vob *.dat *.asf *.rm *.rmvb"},
        {"Audio files", "*.wav *.mpa *.mp2 *.mp3 *.au *.aif *.aiff *.snd"},
        {"MIDI Files", "*.mid *.midi *.rmi"},
        {"All Files", "*"},
    };
    QStringList list;
    for (const auto &filter : filters)
        list << QStringLiteral("%1 (%2)").arg(QLatin1String(filter[0]), QLatin1String(filter[1]));
    return list.join(QStringLiteral(";;"));
}

// The top bar's buttons are all of one size; their pictures are drawn to it.
constexpr QSize kButtonSize(22, 21);

QImage Plate(const QColor &colour)
{
    QImage plate(kButtonSize, QImage::Format_ARGB32_Premultiplied);
    plate.fill(colour);
    return plate;
}

} // namespace

CDlgMediaPlay::CDlgMediaPlay(QWidget *parent) : CLayoutContentWnd(KindMediaPlay, parent)
{
    ReadProfiles(CConfigManger::Instance().GetConfigVideoIniPath());
    // Without tracking, moves arrive only while a button is held, and TrackPointer could not show
    // the panel under a resting hand.
    setMouseTracking(true);
    // The top bar's buttons; 1101 and 1103 have no action.
    const struct
    {
        int id;
        unsigned image;
    } buttons[] = {{IdChoose, 612}, {IdBitrate, 622}, {IdPause, 614}, {IdPlay, 916},
                   {IdInfo, 618},   {IdRight, 0},     {IdClose, 0},   {IdStart, 620}};
    for (const auto &b : buttons) {
        auto *button = new CXEBmpButton(false, this, b.id);
        button->setObjectName(QStringLiteral("MediaPlayButton%1").arg(b.id));
        // Image number 0 means the button has no picture and gets the plates. A picture that fails
        // to load ends up there too.
        const QImage *image = b.image ? CConfigManger::Instance().LoadPNGForDpi(b.image) : nullptr;
        if (image && !image->isNull()) {
            button->SetBitmap(CXEBmpButton::BmpNormal, image->scaled(kButtonSize, Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation));
        } else {
            // Without a picture: a dark plate, lighter under the pointer, for a white caption.
            button->SetBitmap(CXEBmpButton::BmpNormal, Plate(QColor(0, 0, 0, 140)));
            button->SetBitmap(CXEBmpButton::BmpHover, Plate(QColor(80, 80, 80, 200)));
            button->SetBitmap(CXEBmpButton::BmpPressed, Plate(QColor(40, 40, 40, 220)));
            button->m_textColors = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                    RGB(160, 160, 160)};
        }
        if (b.id == IdClose) {
            button->m_bText = true;
            button->setText(QStringLiteral("\u00D7"));
        }
        // Layout decides later which buttons are shown.
        button->hide();
        m_buttons.push_back(button);
    }
    QObject::connect(Button(IdPause), &QAbstractButton::clicked, [this] { Pause(); });
    QObject::connect(Button(IdPlay), &QAbstractButton::clicked, [this] { Resume(); });
    QObject::connect(Button(IdChoose), &QAbstractButton::clicked,
                     [this] { StartBroadcastWithTimer(); });
    QObject::connect(Button(IdStart), &QAbstractButton::clicked,
                     [this] { StartBroadcastWithTimer(); });
    // The menu is built afresh for each click, so its check marks match the current option and
    // profile. The member keeps it alive after this handler returns. For a button at y 4 and 21
    // high, bottom() is 24, so the menu opens at 24 + 1 - 20 = 5, over the button.
    QObject::connect(Button(IdBitrate), &QAbstractButton::clicked, [this] {
        m_pBitrateMenu = BuildBitrateMenu();
        const QRect button = Button(IdBitrate)->geometry();
        const QPoint at = mapToGlobal(QPoint(button.left(), button.bottom() + 1 - 20));
        m_pBitrateMenu->TrackPopupMenu(0, at.x(), at.y(), this);
    });
    // The request goes to the top-level window, and only if that is a CWndCore other than this
    // one. Posting lets the click handler finish before the room acts on it.
    QObject::connect(Button(IdClose), &QAbstractButton::clicked, [this] {
        if (auto *room = dynamic_cast<CWndCore *>(window()); room && window() != this)
            room->PostMessage(WM_COMMAND, WPARAM(CmdStopShareMedia) | (WPARAM(1) << 16), 0);
    });
    m_pSlider = new CBitSlider(Qt::Horizontal, this);
    m_pSlider->setObjectName(QStringLiteral("MediaPlaySlider"));
    m_pSlider->SetDlgCtrlID(IdSlider);
    m_pSlider->hide();

    // The panel's buttons and sliders call back into this object as their owner. It has to exist
    // before UpdateTexts and before any Layout, which uses it without a test.
    m_pPanel = std::make_unique<CDlgMediaControl>(this);
    m_pPanel->SetOwner(this);
    m_pPanel->Create();
    m_pPanel->ShowWindow(SW_HIDE);

    OnMessage(WM_VIDEO_ARRIVED, &CDlgMediaPlay::OnVideoArrived);
    OnMessage(WM_CHANGE_VOLUME, &CDlgMediaPlay::OnChangeVolume);
    OnMessage(MediaPlayParams::kNotifyMessage, &CDlgMediaPlay::OnFileNotice);
    OnMessage(WM_COMMAND, &CDlgMediaPlay::OnCommandMessage);
    UpdateTexts();
}

CDlgMediaPlay::~CDlgMediaPlay() = default;

CXEBmpButton *CDlgMediaPlay::Button(int id) const
{
    // Returns null for an id the constructor did not create. The callers here use the result
    // untested, so they may pass only ids from that table.
    for (CXEBmpButton *button : m_buttons) {
        if (GetDlgCtrlID(button) == id)
            return button;
    }
    return nullptr;
}

void CDlgMediaPlay::UpdateTexts()
{
    const std::pair<int, unsigned> tips[] = {{IdPause, kTipPause}, {IdPlay, kTipPlay},
                                             {IdChoose, kTipChoose}, {IdBitrate, kTipBitrate},
                                             {IdInfo, kTipInfo}, {IdClose, kTipClose}};
    for (const auto &[id, text] : tips)
        Button(id)->setToolTip(GetLangString(text));
    if (m_pPanel)
        m_pPanel->UpdateTexts();
    update();
}

QRect CDlgMediaPlay::FitRect(const QRect &area, int w, int h, int mode)
{
    // A picture of unknown size fills the area in every mode, the fixed 4:3 and 16:9 ones
    // included. This also keeps the divisions of mode 0 away from zero.
    if (w < 1 || h < 1)
        mode = 1;
    const int W = area.width();
    const int H = area.height();
    QRect r = area;
    const auto sides = [&](int margin) { r.adjust(margin, 0, -margin, 0); };
    const auto ends = [&](int margin) { r.adjust(0, margin, 0, -margin); };
    switch (mode) {
    // Keeps the picture's own shape. The sides are compared by cross multiplication in 64 bits, so
    // nothing is rounded or overflows. For 640x480 in 1000x500, 500 * 640 = 320000 is below 1000 *
    // 480 = 480000, so the area is too wide: the picture is 666 wide, with margins of (1000 - 666)
    // / 2 = 167.
    case 0:
        if (std::int64_t(H) * w < std::int64_t(W) * h)
            sides((W - int(std::int64_t(H) * w / h)) / 2);
        else if (std::int64_t(W) * h < std::int64_t(H) * w)
            ends((H - int(std::int64_t(W) * h / w)) / 2);
        break;
    // Forces 4:3 whatever the picture's shape. A 600x600 area is too tall: the height becomes 450,
    // with 75 above and below.
    case 2:
        if (4 * H < 3 * W)
            sides((W - 4 * H / 3) / 2);
        else if (3 * W < 4 * H)
            ends((H - 3 * W / 4) / 2);
        break;
    // Forces 16:9 in the same way. 1600x1200 leaves a height of 900 and 150 at each end.
    case 3:
        if (16 * H < 9 * W)
            sides((W - 16 * H / 9) / 2);
        else if (9 * W < 16 * H)
            ends((H - 9 * W / 16) / 2);
        break;
    default:
        break;
    }
    return r;
}

QRect CDlgMediaPlay::PanelRect(const QRect &window, double scale)
{
    // The result is in the coordinates of the given window, so PlacePanel passes a screen
    // rectangle and TrackPointer a local one. At scale 1 a 1200x700 window at the origin gives x
    // 150, y 595, 900 by 90. At 800 wide the panel keeps 10 pixels free on each side and is 780
    // wide.
    const auto s = [scale](int px) { return int(std::lround(px * scale)); };
    const int bottom = window.top() + window.height() - s(15);
    const int height = s(90);
    if (window.width() <= s(900))
        return QRect(window.left() + s(10), bottom - height, window.width() - 2 * s(10), height);
    return QRect(window.left() + (window.width() - s(900)) / 2, bottom - height, s(900), height);
}

void CDlgMediaPlay::ReadProfiles(const QString &configVideoIni)
{
    for (int i = 0; i < kProfiles; ++i) {
        // Sections are numbered from 1 and profiles from 0, so profile 0 is read from AVMedia1. A
        // missing key takes the default.
        const QString section = QStringLiteral("AVMedia%1").arg(i + 1);
        m_bitrates[std::size_t(i)] = std::uint32_t(Profile::GetPrivateProfileInt(
            section, QStringLiteral("bitrate"), int(kDefaultBitrate), configVideoIni));
        m_qualities[std::size_t(i)] = std::uint32_t(Profile::GetPrivateProfileInt(
            section, QStringLiteral("quality"), int(kDefaultQuality), configVideoIni));
    }
}

std::uint32_t CDlgMediaPlay::ProfileBitrate(int profile) const
{
    return profile >= 0 && profile < kProfiles ? m_bitrates[std::size_t(profile)] : 0;
}

bool CDlgMediaPlay::HasFileSource() const
{
    std::lock_guard lock(m_lock);
    return m_pSource != nullptr;
}

QString CDlgMediaPlay::ChooseFile()
{
    // A chooser set in m_chooseFile replaces the system dialog. Either way an empty path means
    // nothing was chosen.
    if (m_chooseFile)
        return m_chooseFile(this);
    return QFileDialog::getOpenFileName(this, GetLangString(kTextChooseTitle), QString(),
                                        MediaFilters());
}

// Returns 1 only once the file is running. A cancelled choice, a refused path or a failed start
// returns 0.
int CDlgMediaPlay::StartBroadcast()
{
    if (!m_host || !m_host->IsConfMode2())
        return 0;
    const QString path = ChooseFile();
    // The mode is asked again because events keep running while the dialog is open, and the room
    // may have left the mode meanwhile.
    if (path.isEmpty() || !m_host->IsConfMode2())
        return 0;
    // Refused before anything is changed, so a file that is already playing goes on.
    if (path.size() > MediaPlayParams::kMaxPathChars) {
        QV_LOG_WARN("media file path of %d characters refused", int(path.size()));
        m_host->ShowMessage(GetLangString(kTextPathTooLong));
        return 0;
    }
    m_filePath = path;
    m_fileName = QFileInfo(path).fileName();

    XMediaManager *media = m_host->MediaManager();
    IMediaChannel *broadcast = media ? media->Channel(kBroadcastChannel) : nullptr;
    // StopMediaPlay computes the same number from the same parts. The two must stay in step, or
    // the stop would name another stream than the start.
    const std::uint16_t broadcastId = std::uint16_t(m_host->OwnUserId() + kBroadcastChannel);
    {
        // The lock covers the whole change of file, so other holders never meet the old source
        // paired with the new player. The pointers are nulled before the new start, so after a
        // failure Control finds no source and does nothing.
        std::lock_guard lock(m_lock);
        if (m_pSource) {
            m_pSource->StopPlay();
            if (broadcast)
                broadcast->StopRender(broadcastId);
            m_pPlayer = nullptr;
            m_pSource = nullptr;
        }
        // Clears the last file's times, picture size and volume. The volume therefore has to be
        // sent again below.
        m_params = {};
        RecordText::SetWide(m_params.path, path);
        m_params.notifyWindow = std::uint32_t(reinterpret_cast<std::uintptr_t>(GetSafeHwnd()));
        // Notices about the file come back under this message, which the constructor routes to
        // OnFileNotice.
        m_params.notifyMessage = MediaPlayParams::kNotifyMessage;
        m_params.paused = 0;

        // A missing manager or channel takes the same path as a refused start.
        if (!media || !broadcast || !media->StartVideo(kBroadcastChannel,
                                                       ProfileBitrate(m_profile), &m_params)) {
            m_params.duration = 0;
            m_params.position = 0;
            update();
            QV_LOG_WARN("启动多媒体采集失败");
            m_host->ShowMessage(GetLangString(kTextStartFailed));
            return 0;
        }
        m_host->StartMediaShare();
        // The source is fetched only after StartVideo has succeeded, and the player only after
        // Render has been given this window. Either may be null, and the later code tests for
        // that.
        m_pSource = broadcast->GetCapture();
        m_host->SetChannelUser(m_host->OwnUserId());
        QV_LOG_DEBUG("发送广播第七路视频的命令");
        m_host->BroadcastMediaId(broadcastId, true);
        QV_LOG_DEBUG("开始接收第七路视频");
        broadcast->Render(broadcastId, kRenderTag, 0, GetSafeHwnd(), WM_VIDEO_ARRIVED);
        if (m_pSource) {
            // An option ticked during an earlier file carries over to the new source.
            if (m_bOption)
                m_pSource->SetNetMode(1, 12, 6);
            else
                m_pSource->SetNetMode(0, 0, 0);
        }
        m_host->SetBroadcastMediaId(broadcastId);
        m_pPlayer = media->GetMediaPlayer(broadcastId);
    }
    // The lock has been released by now, because Layout and Control take it themselves.
    m_bBroadcasting = true;
    Layout();
    // The refresh comes first, so that m_params.duration is filled when it is read below. A panel
    // volume of 40 is sent as (40 - 100) * 100 = -6000.
    Control(IVideoCapture::PlayRefresh);
    m_params.volume = (m_pPanel->GetVolume() - CDlgMediaControl::kVolumeRange) * 100;
    Control(IVideoCapture::PlayApplyVolume);
    m_pPanel->SetDuration(m_params.duration);
    m_durationSeconds = int(std::lround(m_params.duration));
    update();
    SetTimer(kPositionTimer, 1000);
    return 1;
}

int CDlgMediaPlay::StartBroadcastWithTimer()
{
    if (!StartBroadcast())
        return 0;
    // No second file within five seconds.
    m_pPanel->ShowOpenButton(false);
    SetTimer(kGuardTimer, kGuardMs);
    return 1;
}

void CDlgMediaPlay::Control(int command)
{
    // Passes the whole record, so callers write their field first. Without a source nothing is
    // sent, but the field keeps its value.
    std::lock_guard lock(m_lock);
    if (m_pSource)
        m_pSource->PlayControl(&m_params, command);
}

void CDlgMediaPlay::Pause()
{
    m_pPanel->SetPlayState(false);
    // Stored before Layout, which reads it to choose between the Pause and Play buttons.
    m_params.paused = 1;
    Control(IVideoCapture::PlayApplyPause);
    Layout();
}

void CDlgMediaPlay::Resume()
{
    m_pPanel->SetPlayState(true);
    m_params.paused = 0;
    Control(IVideoCapture::PlayApplyPause);
    Layout();
}

void CDlgMediaPlay::Seek(double seconds)
{
    // The pause state is sent again after the jump, unchanged, so a paused file is told to stay
    // paused at the new place.
    m_params.position = seconds;
    Control(IVideoCapture::PlaySeek);
    Control(IVideoCapture::PlayApplyPause);
}

void CDlgMediaPlay::SetVolume(int percent)
{
    // The panel's 0..100 becomes the engine's -10000 (silent) .. 0 (full).
    percent = std::clamp(percent, 0, CDlgMediaControl::kVolumeRange);
    std::lock_guard lock(m_lock);
    // With no file the value is dropped here. StartBroadcast takes it from the panel's slider when
    // a file starts.
    if (!m_pSource)
        return;
    m_params.volume = (percent - CDlgMediaControl::kVolumeRange) * 100;
    m_pSource->PlayControl(&m_params, IVideoCapture::PlayApplyVolume);
}

void CDlgMediaPlay::SetQualityMode(int mode)
{
    // Low, medium and high become profiles 2, 5 and 6, counted from zero: medium uses the bitrate
    // from section AVMedia6.
    SetProfile(mode == 1 ? 5 : mode == 2 ? 6 : 2);
}

void CDlgMediaPlay::SetProfile(int profile)
{
    if (profile < 0 || profile >= kProfiles || profile == m_profile)
        return;
    // The choice is kept even without a host or manager, and the next StartBroadcast uses it.
    // Otherwise StartVideo is called again with the same record and the new bitrate.
    m_profile = profile;
    if (XMediaManager *media = m_host ? m_host->MediaManager() : nullptr)
        media->StartVideo(kBroadcastChannel, ProfileBitrate(m_profile), &m_params);
}

void CDlgMediaPlay::ApplyNetMode()
{
    std::lock_guard lock(m_lock);
    if (!m_pSource)
        return;
    if (m_bOption)
        m_pSource->SetNetMode(1, 12, 6);
    else
        m_pSource->SetNetMode(0, 0, 0);
}

std::unique_ptr<BCMenu> CDlgMediaPlay::BuildBitrateMenu()
{
    auto menu = std::make_unique<BCMenu>(this);
    menu->CreatePopup();
    menu->AppendMenu(MF_STRING | (m_bOption ? MF_CHECKED : 0), CmdNetMode,
                     GetLangString(kTextNetMode));
    menu->AppendMenu(MF_SEPARATOR);
    for (int i = 0; i < kProfiles; ++i) {
        // The command id is CmdProfileFirst plus the index, which OnCommand turns back into the
        // profile.
        menu->AppendMenu(MF_STRING | (i == m_profile ? MF_CHECKED : 0), CmdProfileFirst + UINT(i),
                         QString::asprintf("%dkbps", int(m_bitrates[std::size_t(i)])));
    }
    return menu;
}

CDlgPopSwitch *CDlgMediaPlay::FitModePanel()
{
    // The panel is made on first use and then reused. Its items are refilled on every call, so
    // texts and check mark follow the current language and fit mode.
    if (!m_pFitPanel) {
        m_pFitPanel = std::make_unique<CDlgPopSwitch>(window());
        m_pFitPanel->SetMode(3);
        m_pFitPanel->SetBackgroundImage(kFitPanelImage, false);
        m_pFitPanel->Create();
        m_pFitPanel->ShowPanel(SW_HIDE);
        m_pFitPanel->SetOwner(this);
    }
    CDlgPopSwitch &panel = *m_pFitPanel;
    if (panel.isVisible())
        panel.ShowPanel(SW_HIDE);
    panel.RemoveAllItems();
    const std::pair<UINT, unsigned> entries[] = {{CmdFitShape, kTextFitShape},
                                                 {CmdFitFill, kTextFitFill},
                                                 {CmdFit4x3, kTextFit4x3},
                                                 {CmdFit16x9, kTextFit16x9},
                                                 {CmdFitRelayout, kTextFitRelayout}};
    for (const auto &[id, text] : entries) {
        panel.AddItem(id, GetLangString(text));
        // An id's distance from CmdFitShape is the fit mode: 0 own shape, 1 fill, 2 for 4:3, 3 for
        // 16:9. OnCommand relies on the same order. The relayout entry stands for no mode and is
        // never checked.
        if (id != CmdFitRelayout)
            panel.SetItemCheck(id, int(id - CmdFitShape) == m_fitMode);
    }
    panel.SetLayoutCount(int(std::size(entries)));
    return &panel;
}

void CDlgMediaPlay::OnCommand(UINT id)
{
    if (id >= CmdProfileFirst && id < CmdProfileFirst + kProfiles) {
        SetProfile(int(id - CmdProfileFirst));
    } else if (id == CmdNetMode) {
        // The option is flipped even with no file playing, and StartBroadcast then applies it.
        m_bOption = !m_bOption;
        ApplyNetMode();
    } else if (id >= CmdFitShape && id <= CmdFit16x9) {
        ApplyFit(int(id - CmdFitShape));
        update();
    }
    // CmdFitRelayout: the window lays itself out anyway.
}

LRESULT CDlgMediaPlay::OnCommandMessage(WPARAM wParam, LPARAM)
{
    OnCommand(UINT(wParam & 0xFFFF));
    return 0;
}

void CDlgMediaPlay::ApplyFit(int mode)
{
    // Saved before the player is looked for, so a mode chosen with nothing playing holds for the
    // next file.
    m_fitMode = std::clamp(mode, 0, 3);
    int w = int(m_params.videoWidth);
    int h = int(m_params.videoHeight);
    if (w < 1 || h < 1)
        QV_LOG_DEBUG("视频的宽高不存在，默认为fitmode=1 x=%d y=%d", w, h);
    const QRect picture = FitRect(rect(), w, h, m_fitMode);
    std::lock_guard lock(m_lock);
    if (!m_pPlayer)
        return;
    // The player gets edges one past the last pixel. QRect::right() would be one less: left 167
    // with width 666 gives 833, not 832.
    m_pPlayer->SetDisplayRect(picture.left(), picture.top(), picture.left() + picture.width(),
                              picture.top() + picture.height());
    m_pictureRect = picture;
}

void CDlgMediaPlay::Layout()
{
    const bool mode2 = m_host && m_host->IsConfMode2();
    Button(IdStart)->hide();
    const int right = width();
    const auto place = [this](int id, int left, bool show) {
        CXEBmpButton *button = Button(id);
        button->setGeometry(QRect(QPoint(left, 4), kButtonSize));
        button->setVisible(show);
    };
    const bool paused = m_params.paused != 0;
    if (mode2) {
        m_pPanel->SetPlayState(!paused);
        // A resize during the five guard seconds runs through here too, so the timer is asked
        // instead of simply showing the button.
        m_pPanel->ShowOpenButton(!IsTimerRunning(kGuardTimer));
    }
    place(IdChoose, 2, mode2);
    place(IdBitrate, 25, mode2);
    // Pause and Play share one place, and the pause state shows exactly one of them in this mode.
    place(IdPause, 50, mode2 && !paused);
    place(IdPlay, 50, mode2 && paused);
    place(IdInfo, 75, mode2);
    place(IdRight, right - 47, mode2);
    place(IdClose, right - 24, mode2);
    m_pSlider->hide();
    // Both steps depend on the window's present size, so they run on every layout.
    ApplyFit(m_fitMode);
    PlacePanel();
}

void CDlgMediaPlay::PlacePanel()
{
    m_bNarrow = width() <= Scaled(900);
    // The panel is positioned in screen coordinates, hence the mapped origin.
    m_pPanel->setGeometry(PanelRect(QRect(mapToGlobal(QPoint(0, 0)), size()), g_fExchangePW));
}

void CDlgMediaPlay::TrackPointer(const QPoint &local)
{
    if (!m_host || !m_host->IsConfMode2())
        return;
    const QRect panel = PanelRect(QRect(QPoint(0, 0), size()), g_fExchangePW);
    // The panel comes up only over its own strip, and only once a picture has arrived for a
    // running broadcast.
    const bool show = panel.contains(local) && m_bVideoArrived && m_bBroadcasting;
    // Moves come in quick succession. Only a change of state places and paints the panel.
    if (show == m_pPanel->isVisible())
        return;
    if (show) {
        PlacePanel();
        // Showing it without activation leaves the active window as it is.
        m_pPanel->ShowWindow(SW_SHOWNOACTIVATE);
        m_pPanel->Redraw(TRUE);
    } else {
        m_pPanel->ShowWindow(SW_HIDE);
    }
}

void CDlgMediaPlay::RefreshPosition()
{
    // While the user holds the seek thumb, a refresh would pull it back to the playing position.
    if (!m_pPanel || m_pPanel->IsDragging())
        return;
    Control(IVideoCapture::PlayRefresh);
    m_positionSeconds = int(m_params.position);
    m_pPanel->SetPosition(m_params.position);
}

void CDlgMediaPlay::OnTimer(UINT_PTR id)
{
    if (id == kPositionTimer) {
        RefreshPosition();
    } else if (id == kGuardTimer) {
        // The timer would fire again, and Layout takes a running guard as a reason to hide the
        // open button.
        KillTimer(kGuardTimer);
        m_pPanel->ShowOpenButton(true);
    }
}

LRESULT CDlgMediaPlay::OnVideoArrived(WPARAM, LPARAM lParam)
{
    // The size comes packed in one value: 0x02D00500 has 0x0500 = 1280 as width and 0x02D0 = 720
    // as height.
    m_params.videoWidth = std::uint32_t(lParam & 0xFFFF);
    m_params.videoHeight = std::uint32_t((lParam >> 16) & 0xFFFF);
    m_bVideoArrived = true;
    ApplyFit(m_fitMode);
    return 0;
}

LRESULT CDlgMediaPlay::OnChangeVolume(WPARAM wParam, LPARAM)
{
    // Here the number is an attenuation, opposite to SetVolume: 30 gives -3000, and a larger
    // number is quieter.
    m_params.volume = -std::int32_t(wParam * 100);
    QV_LOG_DEBUG("<changevol num=%d>", int(m_params.volume));
    Control(IVideoCapture::PlayApplyVolume);
    return 0;
}

LRESULT CDlgMediaPlay::OnFileNotice(WPARAM wParam, LPARAM)
{
    if (wParam != kNotifyEndOfFile)
        return 0;
    // The end of the file: it plays again from the start.
    m_params.position = 0;
    Control(IVideoCapture::PlaySeek);
    m_params.paused = 0;
    Control(IVideoCapture::PlayApplyPause);
    return 0;
}

void CDlgMediaPlay::resizeEvent(QResizeEvent *event)
{
    CLayoutContentWnd::resizeEvent(event);
    Layout();
}

void CDlgMediaPlay::mouseMoveEvent(QMouseEvent *event)
{
    TrackPointer(event->position().toPoint());
    CLayoutContentWnd::mouseMoveEvent(event);
}

void CDlgMediaPlay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        CLayoutContentWnd::mousePressEvent(event);
        return;
    }
    CDlgPopSwitch *panel = FitModePanel();
    // Before scaling the panel is 4 * 38 + 45 = 197 high and 139 wide.
    const int height = Scaled(4 * 38 + 45);
    const int width = Scaled(139);
    QPoint at = event->globalPosition().toPoint();
    // At the cursor, kept on the screen.
    if (const QScreen *screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper limit from falling below the lower one on a small screen,
        // which std::clamp does not allow. On a screen 1920 wide, right() is 1919, so at scale 1 a
        // click at x 1900 opens the panel at 1780.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width)));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height)));
    }
    panel->SetPanelWidth(float(width));
    panel->setGeometry(at.x(), at.y(), width, height);
    panel->UpdateLayout();
    panel->ShowPanel(SW_SHOW);
    panel->raise();
}

void CDlgMediaPlay::keyPressEvent(QKeyEvent *event)
{
    // Escape and every key with Control held (but Scroll Lock) stay here.
    if (event->key() == Qt::Key_Escape
        || ((event->modifiers() & Qt::ControlModifier) && event->key() != Qt::Key_ScrollLock)) {
        // An accepted key is not passed on to the parent widgets.
        event->accept();
        return;
    }
    CLayoutContentWnd::keyPressEvent(event);
}

void CDlgMediaPlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool mode2 = m_host && m_host->IsConfMode2();
    // The background goes first, so the margins around a fitted picture show it. It is white only
    // while the room is in this mode with nothing being broadcast.
    painter.fillRect(rect(), mode2 && !m_bBroadcasting ? QColor(Qt::white) : QColor(Qt::black));
    if (!Frame().isNull())
        painter.drawImage(FrameTarget().isEmpty() ? rect() : FrameTarget(), Frame());
}

void CDlgMediaPlay::ReleaseChannelUserField()
{
    // Needs a host, which both callers check. User 0 means the field is empty. The field is
    // cleared even when the host does not let the reception be stopped.
    const std::uint16_t user = m_host->ChannelUser();
    if (user != 0 && m_host->MayStopReceiving(user)) {
        XMediaManager *media = m_host->MediaManager();
        if (IMediaChannel *channel = media ? media->Channel(0) : nullptr)
            channel->StopReceive(user);
    }
    m_host->SetChannelUser(0);
}

void CDlgMediaPlay::StopMediaPlay()
{
    m_params.duration = 0;
    m_params.position = 0;
    m_durationSeconds = 0;
    m_positionSeconds = 0;
    // Cleared early, so TrackPointer no longer brings the panel up while the rest is taken down.
    m_bBroadcasting = false;
    m_fileName.clear();
    m_pPanel->SetPosition(0);
    // Stops the polling, so that no later refresh overwrites the zeroed times.
    KillTimer(kPositionTimer);
    // Without a host there is no channel or room to tell, so only the engine pointers are dropped.
    if (!m_host) {
        DetachPlayer();
        return;
    }
    ReleaseChannelUserField();
    const std::uint16_t broadcastId = std::uint16_t(m_host->OwnUserId() + kBroadcastChannel);
    QV_LOG_DEBUG("CDlgMediaPlay::StopMediaPlay 停止广播视频 %d", int(broadcastId));
    m_host->BroadcastMediaId(broadcastId, false);
    QV_LOG_DEBUG("CDlgMediaPlay::StopMediaPlay 停止接收视频 %d", int(broadcastId));
    XMediaManager *media = m_host->MediaManager();
    if (IMediaChannel *broadcast = media ? media->Channel(kBroadcastChannel) : nullptr)
        broadcast->StopRender(broadcastId);
    {
        std::lock_guard lock(m_lock);
        if (m_pSource) {
            m_pSource->StopPlay();
            m_pSource = nullptr;
        }
        // The pointers are only forgotten here, not deleted.
        m_pPlayer = nullptr;
    }
    m_host->SetBroadcastMediaId(0);
    SetPlayerHandle(0);
    // Keeps the panel hidden until the next file's first picture arrives.
    m_bVideoArrived = false;
    ClearFrame();
    m_pPanel->ShowWindow(SW_HIDE);
    update();
}

void CDlgMediaPlay::DetachPlayer()
{
    // Drops both pointers under the lock without stopping the source. StopMediaPlay is the way
    // that also ends playback.
    std::lock_guard lock(m_lock);
    m_pPlayer = nullptr;
    m_pSource = nullptr;
}

void CDlgMediaPlay::ReleaseChannelUser()
{
    if (m_host)
        ReleaseChannelUserField();
    update();
}
