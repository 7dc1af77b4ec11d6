/*
 * Lets the user try out his own microphone, speaker and cameras and test which media formats work,
 * on three pages of one frameless dialog. Clicks go through OnCommand, which switches pages or
 * starts and stops a test; SetPage sets m_nPage, ends what must not run beside the new page and
 * starts what belongs to it. Audio tests change options of the shared audio engine and are driven
 * by timers, so each start needs its stop to put things back. The format test runs in a thread
 * that reports by WM_FORMAT_PROGRESS. Device choices are kept in ini files, and camera states in
 * m_cameras.
 */
#include "media/DlgTestAVideo.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "interfaces/IAudioEngine.h"
#include "interfaces/IMediaChannel.h"
#include "media/FormatTestThread.h"
#include "media/VideoMessages.h"
#include "media/VideoRenderView.h"
#include "media/XMediaManager.h"
#include "platform/CenterWindow.h"
#include "platform/Colorref.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "ui/ComboBoxXP.h"
#include "ui/QVBitSlider.h"
#include "ui/QvPngButton.h"
#include "ui/ShellOpen.h"
#include "ui/StaticVolume.h"
#include "ui/ToolkitMessages.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

// Language texts.
constexpr unsigned kTextTitle = 2647;
constexpr unsigned kTextHint = 9502; // what to try when a device stays silent
constexpr unsigned kTextMic = 7603;
constexpr unsigned kTextSpeaker = 7609;
constexpr unsigned kTextCamera = 7621;
constexpr unsigned kTextTabAudio = 7700;
constexpr unsigned kTextTabVideo = 7703;
constexpr unsigned kTextTabFormat = 7706;
constexpr unsigned kTextSpeakerTest = 7709;
constexpr unsigned kTextStopTest = 7712;
constexpr unsigned kTextMicTest = 7715;
constexpr unsigned kTextAgc = 7718;
constexpr unsigned kTextCameraOn = 7721;
constexpr unsigned kTextDevices = 7724;
constexpr unsigned kTextFeedback = 7727;
constexpr unsigned kTextMicVolume = 7730;
constexpr unsigned kTextSpeakerVolume = 7733;
constexpr unsigned kTextTesting = 7736;
constexpr unsigned kTextInterrupted = 7739;
constexpr unsigned kTextAllSupported = 7742;
constexpr unsigned kTextNoneSupported = 7745;
constexpr unsigned kTextUnsupported = 7748;
constexpr unsigned kTextShareActive = 7751;
constexpr unsigned kTextRetry = 7754;
constexpr unsigned kTextStart = 7757;

// Skin images: close, page tabs (normal, selected), grey button face, format-test results.
constexpr unsigned kImgClose = 162;
constexpr unsigned kImgCloseHover = 160;
constexpr unsigned kImgTab = 520;
constexpr unsigned kImgTabSelected = 522;
constexpr unsigned kImgGrey = 650;
constexpr unsigned kImgGreyHover = 652;
constexpr unsigned kImgFailure = 1252;
constexpr unsigned kImgWarning = 1256;
constexpr unsigned kImgSuccess = 1268;
// Volume sliders (the filled track before the thumb, the empty one after it, the thumb) and
// level meters (lit and unlit bars).
constexpr unsigned kImgSliderFilled = 10900;
constexpr unsigned kImgSliderEmpty = 10902;
constexpr unsigned kImgSliderThumb = 910;
constexpr unsigned kImgMeterLit = 10904;
constexpr unsigned kImgMeterUnlit = 10906;

// Window size and the positions in LayoutControls are unscaled units; Scaled turns them into
// pixels for the current display.
constexpr int kWidth = 450;
constexpr int kHeight = 340;
constexpr int kMeterSteps = 18;

const QColor kGrey(102, 102, 102);
const QColor kLightGrey(153, 153, 153);

// The same section name is used in both ini files: device indexes and AGC in the video ini,
// endpoint texts in the client ini.
const QString kAudioConfig = QStringLiteral("AudioConfig");

// Turns an engine level into lit bars: a level of 50 or more lights all 18. A level of 25 gives 25
// * 18 / 50 = 9, and 2 gives 36 / 50 = 0 because the division drops the rest. Negative levels are
// clamped to 0.
int MeterValue(int32_t level)
{
    return std::clamp(int(level) * kMeterSteps / 50, 0, kMeterSteps);
}

QString Percent(int value)
{
    return QStringLiteral("%1%").arg(value);
}

} // namespace

// The order matters: CreateControls must run before the layout, text and visibility calls, because
// these use the control pointers and m_items without a null check. The host may be null, so later
// uses test it or go through Media().
CDlgTestAVideo::CDlgTestAVideo(IMediaDialogHost *host, QWidget *parent)
    : CDlgCommon(kTemplateId, parent), m_host(host)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_bDrag = true;
    m_nKeySwallow = 1;
    m_strTestDir = Paths::ExecutableDir();
    m_feed.Open(g_AppInfo.strSoundFiles[3]);
    // The default list stands in until a first test has ended; OnFormatProgress then replaces it
    // with the thread's entries, which FormatEntries hands out.
    m_formatEntries = AvTest::DefaultFormatEntries();
    CreateControls();
    OnMessage(WM_VOLUME_CHANGED, [this](const Message &m) {
        OnVolumeChanged(m.wParam);
        return LRESULT(0);
    });
    OnMessage(WM_FORMAT_PROGRESS, &CDlgTestAVideo::OnFormatProgress);
    setFixedSize(Scaled(kWidth), Scaled(kHeight));
    LayoutControls();
    UpdateTexts();
    ShowPageControls();
    InitDialog();
}

// m_bClosing is set first so that the two stop methods still restore the engine options and kill
// their timers, but return before they touch buttons, lists and meters. The preview is released
// here too, while its view still exists, so that the channel stops rendering into a window about
// to go.
CDlgTestAVideo::~CDlgTestAVideo()
{
    m_bClosing = true;
    if (m_bMicTest)
        StopMicTest();
    if (m_bSpeakerTest)
        StopSpeakerTest();
    ReleasePreview();
    m_formatThread.reset();
}

void CDlgTestAVideo::SetSoundFile(const QString &path)
{
    m_feed.Open(path);
}

void CDlgTestAVideo::CreateControls()
{
    // Each of these helpers enters its control in m_items under its id. Place, GetDlgItem and
    // ShowPageControls find controls there, so a control made without an entry cannot be placed or
    // shown with its page.
    auto label = [this](int id, const QColor &color) {
        auto *l = new QLabel(this);
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, color);
        l->setPalette(palette);
        m_items[id] = l;
        return l;
    };
    auto button = [this](int id) {
        auto *b = new CQvPngButton(this, id);
        b->setFont(g_fontDefault);
        b->SetShowText(true);
        m_items[id] = b;
        QObject::connect(b, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    auto combo = [this](int id) {
        auto *c = new CComboBoxXP(this, id);
        c->setFont(g_fontDefault);
        m_items[id] = c;
        return c;
    };
    CConfigManger &config = CConfigManger::Instance();
    // The slider tells of each move by WM_SLIDER_POS, which is WM_VOLUME_CHANGED here.
    static_assert(WM_VOLUME_CHANGED == WM_SLIDER_POS);
    auto slider = [this, &config](int id) {
        auto *s = new CQVBitSlider(Qt::Horizontal, this);
        // The control id comes back as wParam of WM_VOLUME_CHANGED, and OnVolumeChanged tells the
        // microphone slider from the speaker slider by it.
        s->SetDlgCtrlID(id);
        s->SetRange(0, 100);
        // The slider scales its images itself, so it takes them at their plain size.
        s->SetBitmaps(config.LoadPNG(kImgSliderFilled), config.LoadPNG(kImgSliderEmpty),
                      config.LoadPNG(kImgSliderThumb));
        m_items[id] = s;
        return s;
    };
    auto meter = [this, &config](int id) {
        auto *m = new CStaticVolume(this, id);
        m->SetImages(config.LoadPNGForDpi(kImgMeterUnlit), config.LoadPNGForDpi(kImgMeterLit));
        m_items[id] = m;
        return m;
    };

    m_title = label(IdTitle, Qt::white);
    m_close = button(IdClose);
    m_close->SetShowText(false);
    m_close->LoadImages(kImgClose, kImgCloseHover, kImgCloseHover);
    m_close->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    // The order must match both the page numbers and the texts: ShowPageControls checks tab i when
    // i equals m_nPage, and UpdateTexts sets the captions by index.
    const int tabIds[3] = {IdTabAudio, IdTabVideo, IdTabFormat};
    for (int i = 0; i < 3; ++i) {
        m_tabs[i] = button(tabIds[i]);
        m_tabs[i]->LoadImages(kImgTab, kImgTabSelected, kImgTab, kImgTab, kImgTabSelected,
                              kImgTabSelected, kImgTabSelected);
        m_tabs[i]->SetTextColors(0x666666, 0x333333, 0x333333, 0x999999);
    }

    label(IdMicLabel, kGrey);
    m_mic = combo(IdMic);
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so filling the list
    // does not restart the capture device or write the ini file.
    QObject::connect(m_mic, &QComboBox::activated, this, [this](int i) { OnMicChoice(i); });
    m_micTest = button(IdMicTest);
    label(IdMicVolumeLabel, kGrey);
    m_micVolume = slider(IdMicVolume);
    m_micVolumeText = label(IdMicVolumeText, kLightGrey);
    m_micMeter = meter(IdMicMeter);

    label(IdSpeakerLabel, kGrey);
    m_speaker = combo(IdSpeaker);
    QObject::connect(m_speaker, &QComboBox::activated, this,
                     [this](int i) { OnSpeakerChoice(i); });
    m_speakerTest = button(IdSpeakerTest);
    label(IdSpeakerVolumeLabel, kGrey);
    m_speakerVolume = slider(IdSpeakerVolume);
    m_speakerVolumeText = label(IdSpeakerVolumeText, kLightGrey);
    m_speakerMeter = meter(IdSpeakerMeter);
    for (CQvPngButton *b : {m_micTest, m_speakerTest}) {
        b->LoadImages(kImgGrey, kImgGreyHover, kImgGreyHover, kImgGrey);
        b->SetTextColors(0x666666, 0, 0, 0x999999);
    }

    m_agc = new QCheckBox(this);
    m_items[IdAgc] = m_agc;
    // The clicked signal is not emitted by setChecked, so the handlers can correct the box
    // themselves without being called again.
    QObject::connect(m_agc, &QCheckBox::clicked, this, [this] { OnCommand(IdAgc); });
    label(IdAgcLabel, kGrey);
    m_hint = label(IdHint, kLightGrey);
    m_hint->setWordWrap(true);
    m_devices = button(IdDevices);
    m_devices->LoadImages(kImgGrey, kImgGreyHover, kImgGreyHover, kImgGrey);
    m_devices->SetTextColors(0x666666, 0, 0, 0x999999);
    m_feedback = label(IdFeedback, QColor(0x33, 0x85, 0xED));
    m_feedback->setCursor(Qt::PointingHandCursor);
    m_feedback->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QObject::connect(m_feedback, &QLabel::linkActivated, this, [this] { OpenFeedback(); });

    label(IdCameraLabel, kGrey);
    m_camera = combo(IdCamera);
    QObject::connect(m_camera, &QComboBox::activated, this, [this](int i) { OnCameraChoice(i); });
    m_cameraOn = new QCheckBox(this);
    m_items[IdCameraOn] = m_cameraOn;
    QObject::connect(m_cameraOn, &QCheckBox::clicked, this, [this] { OnCommand(IdCameraOn); });
    m_preview = new CVideoRenderView(this);
    m_items[IdPreview] = m_preview;

    m_formatText = label(IdFormatText, kGrey);
    m_formatText->setAlignment(Qt::AlignCenter);
    m_formatText->setWordWrap(true);
    m_formatImage = label(IdFormatImage, kGrey);
    m_formatImage->setAlignment(Qt::AlignCenter);
    m_formatStart = button(IdFormatStart);
    m_formatStart->LoadImages(kImgGrey, kImgGreyHover, kImgGreyHover, kImgGrey);
    m_formatStart->SetTextColors(0x666666, 0, 0, 0x999999);

    for (auto &[id, widget] : m_items)
        widget->setObjectName(QString::number(id));
}

// The id must already be in m_items: the index operator would add a null entry for an unknown one,
// and setGeometry would then run on a null pointer.
void CDlgTestAVideo::Place(int id, int x, int y, int cx, int cy)
{
    m_items[id]->setGeometry(Scaled(x), Scaled(y), Scaled(cx), Scaled(cy));
}

void CDlgTestAVideo::LayoutControls()
{
    // Controls of different pages share the same area: the microphone and camera labels both stand
    // at 20, 90, and their lists at 95, 88. That works because ShowPageControls shows the controls
    // of one page at a time.
    const struct
    {
        int id, x, y, cx, cy;
    } places[] = {
        {IdTitle, 12, 7, 300, 17},
        {IdClose, 419, 5, 22, 20},
        {IdTabAudio, 15, 40, 90, 28},
        {IdTabVideo, 107, 40, 90, 28},
        {IdTabFormat, 199, 40, 90, 28},
        {IdMicLabel, 20, 90, 75, 20},
        {IdMic, 95, 88, 210, 24},
        {IdMicTest, 315, 88, 115, 24},
        {IdMicVolumeLabel, 20, 124, 75, 20},
        {IdMicVolume, 95, 124, 170, 20},
        {IdMicVolumeText, 270, 124, 40, 20},
        {IdMicMeter, 315, 128, 115, 12},
        {IdSpeakerLabel, 20, 162, 75, 20},
        {IdSpeaker, 95, 160, 210, 24},
        {IdSpeakerTest, 315, 160, 115, 24},
        {IdSpeakerVolumeLabel, 20, 196, 75, 20},
        {IdSpeakerVolume, 95, 196, 170, 20},
        {IdSpeakerVolumeText, 270, 196, 40, 20},
        {IdSpeakerMeter, 315, 200, 115, 12},
        {IdAgc, 20, 236, 16, 16},
        {IdAgcLabel, 40, 234, 200, 20},
        {IdHint, 20, 260, 410, 34},
        {IdDevices, 20, 300, 120, 26},
        {IdFeedback, 300, 303, 130, 20},
        {IdCameraLabel, 20, 90, 75, 20},
        {IdCamera, 95, 88, 210, 24},
        {IdCameraOn, 315, 90, 120, 20},
        {IdPreview, 105, 120, 240, 180},
        {IdFormatImage, 193, 100, 64, 64},
        {IdFormatText, 20, 200, 410, 50},
        {IdFormatStart, 170, 270, 110, 28},
    };
    for (const auto &p : places)
        Place(p.id, p.x, p.y, p.cx, p.cy);
}

// Can be called again at any time, also during a test: the captions of the two test buttons and of
// the start button are chosen from the current state, so a running test keeps its stop caption.
void CDlgTestAVideo::UpdateTexts()
{
    m_title->setText(GetLangString(kTextTitle));
    m_hint->setText(GetLangString(kTextHint));
    m_tabs[0]->SetWindowText(GetLangString(kTextTabAudio));
    m_tabs[1]->SetWindowText(GetLangString(kTextTabVideo));
    m_tabs[2]->SetWindowText(GetLangString(kTextTabFormat));
    static_cast<QLabel *>(m_items[IdMicLabel])->setText(GetLangString(kTextMic));
    static_cast<QLabel *>(m_items[IdSpeakerLabel])->setText(GetLangString(kTextSpeaker));
    static_cast<QLabel *>(m_items[IdMicVolumeLabel])->setText(GetLangString(kTextMicVolume));
    static_cast<QLabel *>(m_items[IdSpeakerVolumeLabel])
        ->setText(GetLangString(kTextSpeakerVolume));
    static_cast<QLabel *>(m_items[IdAgcLabel])->setText(GetLangString(kTextAgc));
    static_cast<QLabel *>(m_items[IdCameraLabel])->setText(GetLangString(kTextCamera));
    m_micTest->SetWindowText(GetLangString(m_bMicTest ? kTextStopTest : kTextMicTest));
    m_speakerTest->SetWindowText(GetLangString(m_bSpeakerTest ? kTextStopTest
                                                              : kTextSpeakerTest));
    m_cameraOn->setText(GetLangString(kTextCameraOn));
    m_devices->SetWindowText(GetLangString(kTextDevices));
    // The target "#" is a mere placeholder that makes the label emit linkActivated; the real
    // address is read in OpenFeedback at the time of the click.
    m_feedback->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(GetLangString(kTextFeedback)));
    m_formatStart->SetWindowText(GetLangString(m_bFormatCompleted ? kTextRetry : kTextStart));
    LayoutControls();
}

QWidget *CDlgTestAVideo::GetDlgItem(int id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

const std::vector<AvTest::FormatEntry> &CDlgTestAVideo::FormatEntries() const
{
    return m_formatEntries;
}

// ---- Settings and the audio engine -------------------------------------------------------

QString CDlgTestAVideo::VideoIni() const
{
    // The media manager's path goes before the global one. FillAudioLists reads and the choice
    // handlers write through this method, so a setting returns to the file it came from as long as
    // the media manager stays the same.
    if (XMediaManager *media = Media())
        return media->Config().GetPaths().videoIni;
    return CConfigManger::Instance().GetConfigVideoIniPath();
}

QString CDlgTestAVideo::ClientIni() const
{
    if (XMediaManager *media = Media())
        return media->Config().GetPaths().clientIni;
    return CConfigManger::Instance().GetClientIniPath();
}

IAudioEngine *CDlgTestAVideo::Engine() const
{
    XMediaManager *media = Media();
    return media ? media->GetAudioEngine() : nullptr;
}

// False means that there is no engine or that GetOption returned 0. Callers set the value to 0
// beforehand, and those that would overwrite an option act on it only after a successful read.
bool CDlgTestAVideo::ReadOption(uint32_t option, int32_t *value) const
{
    IAudioEngine *engine = Engine();
    return engine && engine->GetOption(option, value) != 0;
}

// SetOption takes the value through a pointer to an unsigned number, hence the local copy. The
// result is true only if there is an engine and it accepted the value; OnVolumeChanged depends on
// that.
bool CDlgTestAVideo::WriteOption(uint32_t option, int32_t value) const
{
    IAudioEngine *engine = Engine();
    const uint32_t v = uint32_t(value);
    return engine && engine->SetOption(option, &v) != 0;
}

// In this mode the camera list's index names a capture device, while the picture runs on channel
// 0. Otherwise the index is the channel itself. StartPreview, OnCameraChoice and
// NotifyCameraButton each treat the two cases apart.
bool CDlgTestAVideo::SingleCamera() const
{
    return g_AppInfo.bVideoCapMode != 0;
}

// The smaller of the cameras present and the conference limit, kept within 0 to 8: ten cameras
// with a limit of 4 give 4. Without a media manager it is 0, and FillCameraList relies on that.
// The upper bound of 8 also fits the eight bits of the plan in SetCamera.
int CDlgTestAVideo::CameraCount() const
{
    XMediaManager *media = Media();
    const int cameras = media ? media->Library().CameraCount() : 0;
    const int limit = m_host ? m_host->ConferenceMaxVideoChannels() : 8;
    return std::clamp(std::min(cameras, limit), 0, 8);
}

// Gives -1 while the list is empty, so callers have to check before they use it as a camera
// number.
int CDlgTestAVideo::ChosenCamera() const
{
    return m_camera->currentIndex();
}

// ---- Showing, pages ------------------------------------------------------------------------

void CDlgTestAVideo::ShowCentered()
{
    // Closing leaves m_nPage as it was, so the dialog is put back on the audio page here, which
    // also releases a preview and asks a format test to stop. If that page is already set, SetPage
    // returns at once; the controls are still refreshed, because FillCameraList ends with
    // ShowPageControls.
    SetPage(PageAudio);
    FillAudioLists();
    FillCameraList();
    CenterWindow(*this);
    show();
    raise();
    // Polls the microphone volume while the dialog is open; OnCommand(IdClose) kills this timer.
    SetTimer(TimerMicVolume, 200);
}

// Works out what is visible from m_nPage, the camera count, m_wPreviewId and m_bFormatRunning. It
// has to run after a change of page or of the camera list, since the controls do not follow by
// themselves.
void CDlgTestAVideo::ShowPageControls()
{
    const bool audio = m_nPage == PageAudio;
    const bool video = m_nPage == PageVideo;
    const bool format = m_nPage == PageFormat;
    for (int id : {IdMicLabel, IdMic, IdMicTest, IdMicVolumeLabel, IdMicVolume, IdMicVolumeText,
                   IdMicMeter, IdSpeakerLabel, IdSpeaker, IdSpeakerTest, IdSpeakerVolumeLabel,
                   IdSpeakerVolume, IdSpeakerVolumeText, IdSpeakerMeter, IdAgc, IdAgcLabel,
                   IdDevices, IdFeedback})
        m_items[id]->setVisible(audio);
    m_hint->setVisible(false);
    const bool cameraChoice = video && !SingleCamera() && m_camera->count() > 0;
    m_items[IdCameraLabel]->setVisible(cameraChoice);
    m_camera->setVisible(cameraChoice);
    m_cameraOn->setVisible(video && m_camera->count() > 0);
    // The view is shown only while a source is rendered into it. Without one, PaintBackground
    // fills its place with a dark rectangle.
    m_preview->setVisible(video && m_wPreviewId != 0);
    m_formatText->setVisible(format);
    m_formatImage->setVisible(format && !m_bFormatRunning);
    m_formatStart->setVisible(format && !m_bFormatRunning);
    for (int i = 0; i < 3; ++i)
        m_tabs[i]->SetCheck(i == m_nPage ? 1 : 0);
    update();
}

// Does nothing for the current page or a number out of range. Both audio tests are stopped when
// leaving for another page, so the sound and the local playback of the microphone do not go on
// behind it.
void CDlgTestAVideo::SetPage(int page)
{
    if (page == m_nPage || page < PageAudio || page > PageFormat)
        return;
    // Must be set before the calls below: ShowPageControls, StartPreview and OnFormatProgress all
    // look at m_nPage, and StartPreview returns without a picture unless it is already PageVideo.
    m_nPage = page;
    switch (page) {
    case PageAudio:
        ReleasePreview();
        StopFormatTest();
        ShowPageControls();
        break;
    case PageVideo:
        if (m_bSpeakerTest)
            StopSpeakerTest();
        if (m_bMicTest)
            StopMicTest();
        StopFormatTest();
        ShowPageControls();
        StartPreview();
        break;
    case PageFormat:
        if (m_bSpeakerTest)
            StopSpeakerTest();
        if (m_bMicTest)
            StopMicTest();
        ReleasePreview();
        ShowPageControls();
        StartFormatTest();
        break;
    }
}

void CDlgTestAVideo::OnCommand(int id)
{
    switch (id) {
    case IdTabAudio:
        SetPage(PageAudio);
        break;
    case IdTabVideo:
        SetPage(PageVideo);
        break;
    case IdTabFormat:
    case IdFormatStart:
        // On the format page the start button begins a new run, even after a completed one. The
        // tab does so only if no run was completed; after that it falls through to SetPage, which
        // returns because the page is unchanged, and the report stays. A run still going is not
        // disturbed, since StartFormatTest returns early.
        if (m_nPage == PageFormat && (!m_bFormatCompleted || id == IdFormatStart))
            StartFormatTest();
        else
            SetPage(PageFormat);
        break;
    case IdSpeakerTest:
        if (m_bSpeakerTest)
            StopSpeakerTest();
        else
            StartSpeakerTest();
        break;
    case IdMicTest:
        if (m_bMicTest)
            StopMicTest();
        else
            StartMicTest();
        break;
    case IdAgc:
        ToggleAgc();
        break;
    case IdCameraOn:
        ToggleCamera();
        break;
    case IdDevices:
        if (m_host)
            m_host->ShowOwnDevices();
        break;
    case IdFeedback:
        OpenFeedback();
        break;
    case IdClose:
        // The dialog is hidden, not destroyed. The stop methods therefore run in full here, with
        // m_bClosing still false, and leave buttons, lists and meters ready for the next
        // ShowCentered.
        hide();
        if (m_bSpeakerTest)
            StopSpeakerTest();
        if (m_bMicTest)
            StopMicTest();
        ReleasePreview();
        KillTimer(TimerMicVolume);
        break;
    default:
        break;
    }
}

void CDlgTestAVideo::reject()
{
    // A test left running would go on unseen: the own microphone on the speaker, the test sound.
    OnCommand(IdClose);
}

// ---- Audio ---------------------------------------------------------------------------------

void CDlgTestAVideo::FillAudioLists()
{
    const QString ini = VideoIni();
    // StopMicTest writes this stored value back to the engine's local playback option, so it must
    // be loaded before a microphone test can end.
    m_nLocalPlay = Profile::GetPrivateProfileInt(kAudioConfig, QStringLiteral("LocalPlay"), 0, ini);
    m_nPlayer = Profile::GetPrivateProfileInt(kAudioConfig, QStringLiteral("Player"), 0, ini);
    m_nCapture = Profile::GetPrivateProfileInt(kAudioConfig, QStringLiteral("Capture"), 0, ini);
    m_nAgc = Profile::GetPrivateProfileInt(kAudioConfig, QStringLiteral("AGC"), 0, ini);
    m_agc->setChecked(m_nAgc != 0);

    // A test still running (the dialog is shown again while it is open) keeps its device and
    // its button stops it.
    XMediaManager *media = Media();
    // The name function uses the media pointer without a check. That holds because the count is 0
    // without a media manager, and the loop then never calls it.
    const auto fill = [](CComboBoxXP *combo, CQvPngButton *button, bool testing, int count,
                         int &chosen, const std::function<QString(int)> &name) {
        combo->clear();
        for (int i = 0; i < count; ++i)
            combo->addItem(name(i));
        // The member itself is corrected through the reference, so later comparisons with
        // m_nPlayer or m_nCapture start from a valid index: a stored 3 with two devices becomes 0.
        // With no devices it is 0 as well, while the list selects nothing and the button is
        // disabled.
        if (chosen < 0 || chosen >= count)
            chosen = 0;
        combo->setCurrentIndex(count > 0 ? chosen : -1);
        combo->setEnabled(count > 0 && !testing);
        button->EnableWindow(count > 0);
    };
    fill(m_speaker, m_speakerTest, m_bSpeakerTest,
         media ? media->Library().PlaybackDeviceCount() : 0, m_nPlayer,
         [media](int i) { return media->Library().PlaybackDeviceName(i); });
    fill(m_mic, m_micTest, m_bMicTest, media ? media->Library().CaptureDeviceCount() : 0,
         m_nCapture, [media](int i) { return media->Library().CaptureDeviceName(i); });

    // Without an engine the sliders and percentages keep what they last showed.
    if (Engine()) {
        int32_t value = 0;
        ReadOption(IAudioEngine::OptionMicVolume, &value);
        m_nMicVolume = std::max(0, int(value));
        value = 0;
        ReadOption(IAudioEngine::OptionSpeakerVolume, &value);
        m_nSpeakerVolume = std::max(0, int(value));
        for (auto [slider, text, volume] : {std::tuple{m_micVolume, m_micVolumeText, m_nMicVolume},
                                            std::tuple{m_speakerVolume, m_speakerVolumeText,
                                                       m_nSpeakerVolume}}) {
            // The volume members are set before the sliders move, so if SetPos reports the move,
            // OnVolumeChanged finds the value unchanged and writes nothing back to the engine.
            slider->SetPos(volume);
            text->setText(Percent(volume));
        }
        m_micTest->SetWindowText(GetLangString(m_bMicTest ? kTextStopTest : kTextMicTest));
        m_speakerTest->SetWindowText(
            GetLangString(m_bSpeakerTest ? kTextStopTest : kTextSpeakerTest));
    }
}

// Playback is opened before the feed timer starts, so that the first piece finds it running. The
// sound begins at its start each time, and the speaker list is locked so that the device cannot be
// changed during the test.
void CDlgTestAVideo::StartSpeakerTest()
{
    IAudioEngine *engine = Engine();
    if (!engine)
        return;
    engine->StartPcmPlayback();
    m_feed.Rewind();
    m_nSpeakerPieces = 0;
    SetTimer(TimerSpeakerFeed, 5);
    m_speaker->setEnabled(false);
    m_bSpeakerTest = true;
    m_speakerTest->SetWindowText(GetLangString(kTextStopTest));
    SetTimer(TimerSpeakerLevel, 100);
}

void CDlgTestAVideo::StopSpeakerTest()
{
    // Without an engine only this call is left out; timers, feed and flag are still reset, so the
    // dialog never stays in a test that cannot go on.
    if (IAudioEngine *engine = Engine())
        engine->StopPcmPlayback();
    KillTimer(TimerSpeakerFeed);
    m_feed.Rewind();
    KillTimer(TimerSpeakerLevel);
    m_bSpeakerTest = false;
    if (m_bClosing)
        return;
    m_speaker->setEnabled(m_speaker->count() > 0);
    m_speakerTest->SetWindowText(GetLangString(kTextSpeakerTest));
    m_speakerMeter->SetLevel(0);
}

// Makes the user hear himself: the selected device captures, OptionMicTestSwitch is set to 0 and
// local playback is switched on. StopMicTest undoes the two options, but the capture device stays
// selected.
void CDlgTestAVideo::StartMicTest()
{
    IAudioEngine *engine = Engine();
    if (!engine) {
        QV_LOG_WARN("audio test: no audio engine (%s); the microphone test does not start",
                    Media() ? "no channel" : "no media");
        return;
    }
    const int choice = m_mic->currentIndex();
    QV_LOG_INFO("audio test: the microphone test starts on capture device %d (%d in use)",
                choice, m_nCapture);
    // Capture is restarted only if the list shows another device than the one in use. After
    // OnMicChoice the two are equal, so a test then starts without interrupting the capture.
    if (choice >= 0 && choice != m_nCapture) {
        engine->StopCapture();
        if (!engine->StartCapture(uint8_t(choice)))
            QV_LOG_WARN("audio test: capture device %d does not start", choice);
        m_nCapture = choice;
    }
    int32_t value = 0;
    // Cleared first so that a value saved by an earlier test cannot be restored by mistake. Only a
    // value other than 0 is saved: a 3 is remembered, set to 0 and written back at the end, while
    // a 0 is left alone and nothing is restored.
    m_bOption8Saved = false;
    if (ReadOption(IAudioEngine::OptionMicTestSwitch, &value) && value != 0) {
        m_nSavedOption8 = value;
        m_bOption8Saved = true;
        WriteOption(IAudioEngine::OptionMicTestSwitch, 0);
    }
    value = 0;
    if (ReadOption(IAudioEngine::OptionLocalPlay, &value) && value == 0)
        WriteOption(IAudioEngine::OptionLocalPlay, 1);
    m_mic->setEnabled(false);
    m_bMicTest = true;
    m_micTest->SetWindowText(GetLangString(kTextStopTest));
    SetTimer(TimerMicLevel, 100);
}

void CDlgTestAVideo::StopMicTest()
{
    QV_LOG_INFO("audio test: the microphone test stops%s", m_bClosing ? " (the dialog closes)" : "");
    int32_t value = 0;
    // Written back only if a value was saved and the engine now holds another one, which avoids a
    // needless write.
    if (m_bOption8Saved && ReadOption(IAudioEngine::OptionMicTestSwitch, &value)
        && value != m_nSavedOption8)
        WriteOption(IAudioEngine::OptionMicTestSwitch, m_nSavedOption8);
    m_bOption8Saved = false;
    value = 0;
    // Local playback goes back to the setting read from the ini file in FillAudioLists, not to
    // what the engine held just before the test.
    if (ReadOption(IAudioEngine::OptionLocalPlay, &value) && value != m_nLocalPlay)
        WriteOption(IAudioEngine::OptionLocalPlay, m_nLocalPlay);
    KillTimer(TimerMicLevel);
    m_bMicTest = false;
    if (m_bClosing)
        return;
    m_mic->setEnabled(m_mic->count() > 0);
    m_micTest->SetWindowText(GetLangString(kTextMicTest));
    m_micMeter->SetLevel(0);
}

// An id other than that of the microphone slider counts as the speaker slider, so another slider
// in this dialog would need its own case here.
void CDlgTestAVideo::OnVolumeChanged(WPARAM controlId)
{
    const bool mic = controlId == IdMicVolume;
    CQVBitSlider *slider = mic ? m_micVolume : m_speakerVolume;
    int &shown = mic ? m_nMicVolume : m_nSpeakerVolume;
    const int value = slider->GetPos();
    // Stops the echo of a position that the dialog set itself, as FillAudioLists and the
    // microphone volume timer do.
    if (value == shown)
        return;
    // If the engine refuses the value, the member and the percentage stay at the last accepted
    // one, and the next move tries again.
    if (!WriteOption(mic ? IAudioEngine::OptionMicVolume : IAudioEngine::OptionSpeakerVolume,
                     value))
        return;
    shown = value;
    (mic ? m_micVolumeText : m_speakerVolumeText)->setText(Percent(value));
}

// m_nAgc is the state, not the check box, which Qt has already flipped by the click; setChecked
// brings it in line. A stored value other than 0 counts as on, so a 2 turns to 0 and then to 1.
// The ini file is written even without an engine, and FillAudioLists reads it at the next showing.
void CDlgTestAVideo::ToggleAgc()
{
    m_nAgc = m_nAgc ? 0 : 1;
    m_agc->setChecked(m_nAgc != 0);
    WriteOption(IAudioEngine::OptionAgc, m_nAgc);
    Profile::WritePrivateProfileString(kAudioConfig, QStringLiteral("AGC"),
                                       QString::number(m_nAgc), VideoIni());
}

void CDlgTestAVideo::OnMicChoice(int index)
{
    // Choosing the device already in use must not interrupt the capture, so nothing is restarted
    // or written then.
    if (index < 0 || index == m_nCapture)
        return;
    if (IAudioEngine *engine = Engine()) {
        engine->StopCapture();
        engine->StartCapture(uint8_t(index));
    }
    m_nCapture = index;
    Profile::WritePrivateProfileString(kAudioConfig, QStringLiteral("Capture"),
                                       QString::number(index), VideoIni());
    // The choice is stored twice: as a list index in the video ini, and here as the text that
    // EnumAudioEndpoints leaves in endpoint, in the client ini. The call differs from the
    // speaker's in its third argument, 1 here and 2 there.
    QString endpoint;
    int i = index;
    XMediaManager::EnumAudioEndpoints(endpoint, i, 1, 1);
    Profile::WritePrivateProfileString(kAudioConfig, QStringLiteral("capDevId"), endpoint,
                                       ClientIni());
}

void CDlgTestAVideo::OnSpeakerChoice(int index)
{
    if (index < 0 || index == m_nPlayer)
        return;
    // The old device is stopped before the new one is opened. Without an engine the choice is
    // still stored and takes effect in the lists when they are next filled.
    if (IAudioEngine *engine = Engine()) {
        engine->StopPlayback();
        engine->InitPlayback(uint8_t(index));
    }
    m_nPlayer = index;
    Profile::WritePrivateProfileString(kAudioConfig, QStringLiteral("Player"),
                                       QString::number(index), VideoIni());
    QString endpoint;
    int i = index;
    XMediaManager::EnumAudioEndpoints(endpoint, i, 2, 1);
    Profile::WritePrivateProfileString(kAudioConfig, QStringLiteral("playDevId"), endpoint,
                                       ClientIni());
}

void CDlgTestAVideo::OpenFeedback()
{
    // The address is cut to 260 characters. An empty one does nothing, and one that OpenWebAddress
    // turns down is only logged.
    const QString url = Profile::GetPrivateProfileString(QStringLiteral("feedback"),
                                                         QStringLiteral("Decodeurl"), QString(),
                                                         ClientIni())
                            .left(260);
    if (!url.isEmpty() && !ShellOpen::OpenWebAddress(url))
        QV_LOG_WARN("feedback address is not a web address: %s", qPrintable(url));
}

// ---- Cameras -------------------------------------------------------------------------------

void CDlgTestAVideo::FillCameraList()
{
    XMediaManager *media = Media();
    const int count = CameraCount();
    m_camera->clear();
    // CameraCount is 0 without a media manager, so the pointer is not used when it is null.
    for (int i = 0; i < count; ++i)
        m_camera->addItem(media->Library().CameraName(i));
    if (count == 0) {
        m_camera->setEnabled(false);
        m_cameraOn->hide();
    } else {
        m_camera->setEnabled(true);
        const int chosen = SingleCamera() ? int(g_AppInfo.nCurCapVideoID) : 0;
        // In single-camera mode the stored device may be missing by now; an index beyond the list
        // falls back to the first entry.
        m_camera->setCurrentIndex(chosen < count ? chosen : 0);
        m_cameraOn->setChecked(m_cameras.IsOn(0));
    }
    // Must come last, as the visibility of the camera list and of its check box depends on the
    // number of entries just filled in.
    ShowPageControls();
}

void CDlgTestAVideo::NotifyCameraButton()
{
    if (!m_host)
        return;
    // With several cameras the host's button counts as on as soon as one of them is: camera 0 off
    // and camera 2 on still gives on. In single-camera mode the selected device alone decides.
    const bool on = SingleCamera() ? m_cameras.IsOn(ChosenCamera())
                                   : m_cameras.AnyOn(CameraCount());
    m_host->SetCameraButtonState(on);
}

// Keeps the recorded state, the capture and, for the selected camera, the check box together. It
// leaves the preview and the host's button to the caller, so that SetCamera can switch several
// cameras and then update both once.
void CDlgTestAVideo::SwitchCamera(int camera, bool on)
{
    m_cameras.Set(camera, on);
    if (XMediaManager *media = Media())
        media->SetVideoCapture(camera, on);
    if (camera == ChosenCamera())
        m_cameraOn->setChecked(on);
}

void CDlgTestAVideo::OnCameraChoice(int index)
{
    if (index < 0)
        return;
    if (SingleCamera() && index != int(g_AppInfo.nCurCapVideoID)) {
        if (XMediaManager *media = Media()) {
            // Channel 0 is freed before the new device starts on it. The index is then kept in
            // g_AppInfo, where FillCameraList finds it, and in the ini file.
            media->StopVideoCapture(0);
            media->StartCaptureChannel(index);
        }
        g_AppInfo.nCurCapVideoID = uint8_t(index);
        Profile::WritePrivateProfileString(QStringLiteral("VideoParam"),
                                           QStringLiteral("CurCapVideoID"),
                                           QString::number(index), VideoIni());
    }
    StartPreview();
    m_cameraOn->setChecked(m_cameras.IsOn(index));
    NotifyCameraButton();
}

void CDlgTestAVideo::ToggleCamera()
{
    const int camera = ChosenCamera();
    if (camera < 0)
        return;
    SwitchCamera(camera, !m_cameras.IsOn(camera));
    // The preview follows: it shows a camera that is on and lets go of one that is off.
    StartPreview();
    NotifyCameraButton();
}

void CDlgTestAVideo::SetCamera(bool on)
{
    if (SingleCamera()) {
        ToggleCamera();
        return;
    }
    const int count = CameraCount();
    if (!on) {
        m_cameras.RememberAndClear();
        for (int c = 0; c < count; ++c) {
            if (XMediaManager *media = Media())
                media->SetVideoCapture(c, false);
        }
        m_cameraOn->setChecked(false);
    } else {
        // One bit per camera, the lowest for camera 0. A plan of 5, binary 101, with three cameras
        // switches 0 and 2 on and 1 off.
        const uint8_t plan = m_cameras.CamerasToSwitchOn(count);
        for (int c = 0; c < count; ++c)
            SwitchCamera(c, ((plan >> c) & 1) != 0);
        StartPreview();
    }
    NotifyCameraButton();
}

// Can be called at any time and repeatedly: m_wPreviewId is 0 when nothing is rendered. The
// channel is stopped while the id is still known, and only then is the id dropped and the view
// cleared.
void CDlgTestAVideo::ReleasePreview()
{
    if (m_wPreviewId != 0) {
        XMediaManager *media = Media();
        if (IMediaChannel *channel = media ? media->GetVideoSource(m_wPreviewId) : nullptr)
            channel->StopRender(m_wPreviewId);
        m_wPreviewId = 0;
    }
    if (m_preview) {
        m_preview->RenderTarget().SetSourceId(0);
        m_preview->RenderTarget().Clear();
        m_preview->hide();
    }
}

// Brings the preview in line with the selected camera and its state, and is called after each
// change of either. It returns quietly when there is nothing to show, such as on another page,
// without a selection or before the user has an id.
void CDlgTestAVideo::StartPreview()
{
    if (m_nPage != PageVideo || !m_preview)
        return;
    int camera = ChosenCamera();
    if (SingleCamera()) {
        // In this mode the source id is the same for each device, since the channel stays 0.
        // Without the release, the check for an unchanged id below would keep the old preview
        // after a change of device.
        ReleasePreview();
        camera = 0;
    }
    if (camera < 0)
        return;
    // The state is recorded per device, so in single-camera mode the list's index is asked for
    // again; camera is already 0 there.
    if (!m_cameras.IsOn(SingleCamera() ? ChosenCamera() : camera)) {
        ReleasePreview();
        return;
    }
    const uint16_t own = m_host ? m_host->OwnUserId() : 0;
    if (own == 0)
        return;
    // Video source ids follow the user id: user 100 with camera 2 gives 102. An own id other than
    // 0 also proves that m_host is set, which the next line needs.
    const uint16_t id = uint16_t(own + camera);
    if (m_host->IsShownInRoom(id) || id == m_wPreviewId)
        return;
    ReleasePreview();
    XMediaManager *media = Media();
    IMediaChannel *channel = media ? media->GetVideoSource(id) : nullptr;
    if (!channel)
        return;
    // Set before Render so that the view knows its source from the first picture on, and taken
    // back if Render returns 0.
    m_preview->RenderTarget().SetSourceId(id);
    if (channel->Render(id, 0, 0, m_preview->GetSafeHwnd(), WM_VIDEO_ARRIVED) == 0) {
        m_preview->RenderTarget().SetSourceId(0);
        return;
    }
    // Recorded only after success, because a value other than 0 makes ReleasePreview stop the
    // channel and keeps PaintBackground from drawing the dark rectangle.
    m_wPreviewId = id;
    m_preview->show();
}

// ---- Format test ---------------------------------------------------------------------------

void CDlgTestAVideo::StartFormatTest()
{
    // A running media share blocks the test. The start button is shown so that the user can try
    // again once the share has ended.
    if (m_host && m_host->IsMediaShareActive()) {
        m_formatText->setText(GetLangString(kTextShareActive));
        m_formatStart->show();
        return;
    }
    if (m_bFormatRunning)
        return;
    // Created at the first test and kept for later ones, so it goes on using the media manager and
    // window handle of that moment.
    if (!m_formatThread)
        m_formatThread = std::make_unique<CFormatTestThread>(Media(), GetSafeHwnd(),
                                                             m_strTestDir);
    m_bFormatCompleted = false;
    m_nAnimFrame = 0;
    if (!m_formatThread->Begin(AvTest::DefaultFormatEntries())) {
        QV_LOG_WARN("the format test could not start its thread");
        return;
    }
    // Set only after the thread has begun; after a failed start the page stays idle and the test
    // can be started again.
    m_bFormatRunning = true;
    m_formatImage->hide();
    m_formatStart->hide();
    m_formatText->clear();
    SetTimer(TimerAnimation, 200);
}

// Only asks the thread to stop and does not wait. m_bFormatRunning stays true until the thread's
// last message reaches OnFormatProgress, so a new test cannot start before then.
void CDlgTestAVideo::StopFormatTest()
{
    if (m_formatThread)
        m_formatThread->RequestStop();
    KillTimer(TimerAnimation);
}

LRESULT CDlgTestAVideo::OnFormatProgress(WPARAM wParam, LPARAM)
{
    // The value 1 reports the end of the thread and is handled on each page, otherwise the running
    // flag would stay set after the user has left the format page. The entries are copied after
    // Stop, when the thread no longer works on them.
    if (wParam == 1) {
        m_bFormatRunning = false;
        if (m_formatThread) {
            m_formatThread->ClearRunning();
            m_formatThread->Stop();
            m_formatEntries = m_formatThread->Entries();
        }
    }
    if (m_nPage != PageFormat)
        return 0;
    // Values 2 to 6 name the format now being tested: 3 stands for entries[1] and 6 for
    // entries[4], so the default list must hold at least five entries. With 6, the last one, the
    // run counts as completed; one that ends earlier does not, and SummarizeFormatTest is told so.
    if (wParam >= 2 && wParam <= 6) {
        const auto entries = AvTest::DefaultFormatEntries();
        m_formatText->setText(GetLangString(kTextTesting)
                                  .replace(QStringLiteral("%s"), entries[wParam - 2].extension));
        if (wParam == 6)
            m_bFormatCompleted = true;
    } else if (wParam == 0 || wParam == 1) {
        KillTimer(TimerAnimation);
        ShowFormatReport();
    }
    return 0;
}

void CDlgTestAVideo::ShowFormatReport()
{
    QString unsupported;
    const AvTest::FormatReport report =
        AvTest::SummarizeFormatTest(m_formatEntries, m_bFormatCompleted, &unsupported);
    // These defaults serve the interrupted case. The case of some unsupported formats keeps the
    // warning image and changes only the text.
    unsigned text = kTextInterrupted;
    unsigned image = kImgWarning;
    bool retry = false;
    switch (report) {
    case AvTest::FormatReport::Interrupted:
        break;
    case AvTest::FormatReport::AllSupported:
        text = kTextAllSupported;
        image = kImgSuccess;
        break;
    case AvTest::FormatReport::NoneSupported:
        text = kTextNoneSupported;
        image = kImgFailure;
        retry = true;
        break;
    case AvTest::FormatReport::SomeUnsupported:
        text = kTextUnsupported;
        retry = true;
        break;
    }
    QString message = GetLangString(text);
    // This text alone has a place for the list of formats that SummarizeFormatTest collected.
    if (report == AvTest::FormatReport::SomeUnsupported)
        message.replace(QStringLiteral("%s"), unsupported);
    m_formatText->setText(message);
    if (const QImage *picture = CConfigManger::Instance().LoadPNGForDpi(image))
        m_formatImage->setPixmap(QPixmap::fromImage(*picture));
    m_formatImage->show();
    m_formatStart->SetWindowText(GetLangString(kTextRetry));
    // The start button is hidden only when all formats are supported; an interrupted test offers
    // it too, although retry is false then.
    m_formatStart->setVisible(retry || report == AvTest::FormatReport::Interrupted);
    update();
}

// ---- Timers and painting -------------------------------------------------------------------

void CDlgTestAVideo::OnTimer(UINT_PTR id)
{
    int32_t value = 0;
    switch (id) {
    case TimerSpeakerFeed:
        // The timer runs faster than the sound plays: a piece the engine has no room for yet
        // is offered again on the next tick, so the sound plays whole.
        if (const uint8_t *piece = m_feed.Next()) {
            // A piece counts in m_nSpeakerPieces only once the engine has taken it. When Next
            // gives null the tick does nothing, and the test still counts as running until
            // StopSpeakerTest.
            IAudioEngine *engine = Engine();
            if (engine && !engine->PlayPcm(piece, AvTest::CSpeakerFeed::kPiece))
                m_feed.Again();
            else if (engine)
                ++m_nSpeakerPieces;
        }
        break;
    case TimerMicLevel:
        // A failed read leaves the meter at its last level instead of dropping it to 0.
        if (ReadOption(IAudioEngine::OptionMicLevel, &value))
            m_micMeter->SetLevel(MeterValue(value));
        break;
    case TimerSpeakerLevel:
        if (ReadOption(IAudioEngine::OptionSpeakerLevel, &value))
            m_speakerMeter->SetLevel(MeterValue(value));
        break;
    case TimerMicVolume:
        // Follows volume changes made outside this dialog. The member is updated before the
        // slider, so that OnVolumeChanged does not take this for a move by the user.
        if (ReadOption(IAudioEngine::OptionMicVolume, &value)) {
            const int volume = std::max(0, int(value));
            if (volume != m_nMicVolume) {
                m_nMicVolume = volume;
                m_micVolume->SetPos(volume);
                m_micVolumeText->setText(Percent(volume));
            }
        }
        break;
    case TimerAnimation:
        // Ten frames at 200 ms each make one turn in two seconds; update leads to PaintBackground,
        // which draws the frame.
        m_nAnimFrame = (m_nAnimFrame + 1) % 10;
        update();
        break;
    default:
        break;
    }
}

void CDlgTestAVideo::PaintBackground(QPainter &painter)
{
    PaintCommonBackground(painter, rect());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The line under the page tabs.
    painter.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 0));
    // The height 68 is the lower edge of the tabs, placed at 40 with a height of 28 in
    // LayoutControls, so the two have to be changed together.
    painter.drawLine(Scaled(10), Scaled(68), width() - Scaled(10), Scaled(68));
    if (m_nPage == PageVideo && m_wPreviewId == 0) {
        painter.fillRect(m_preview->geometry(), QColor(0x20, 0x20, 0x20));
    }
    if (m_nPage == PageFormat && m_bFormatRunning) {
        // Ten dots round a circle; the current frame is the darkest.
        const QPointF centre(width() / 2.0, Scaled(132));
        const qreal radius = Scaled(22);
        for (int i = 0; i < 10; ++i) {
            // Dots stand 36 degrees apart, and the 90 subtracted puts dot 0 at the top. Since y
            // grows downwards, rising numbers run clockwise.
            const double angle = (i * 36 - 90) * M_PI / 180.0;
            // Steps since the dot was the current one; adding 10 keeps the result from going
            // negative. In frame 2, dot 2 has age 0 and alpha 255, while dot 5 has (2 - 5 + 10) %
            // 10 = 7 and alpha 255 - 154 = 101. The oldest, age 9, still has 57.
            const int age = (m_nAnimFrame - i + 10) % 10;
            // A COLORREF holds red in its lowest byte, so this is red 0x33, green 0x85 and blue
            // 0xED, the blue of the feedback link.
            QColor dot = ColorFromRef(0xED8533);
            dot.setAlpha(255 - age * 22);
            painter.setPen(Qt::NoPen);
            painter.setBrush(dot);
            painter.drawEllipse(centre + QPointF(std::cos(angle) * radius,
                                                 std::sin(angle) * radius),
                                Scaled(4), Scaled(4));
        }
    }
    painter.restore();
}
